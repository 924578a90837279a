/*
 * Creates the analytics object on its own single-threaded apartment thread and keeps that thread
 * pumping messages, so that another apartment can call it through a marshalled proxy. The
 * constructor starts the thread. run creates the object, marshals its interface into a stream and
 * publishes the stream and the result through two promises. unmarshal waits on those promises and
 * unpacks the proxy. The destructor signals the stop event, which ends the pump, and joins the
 * thread.
 */
#include "StaObjectThread.h"

#include <chrono>

#include "AnalyticsAPI.h"
#include "utils/ComApartment.h"
#include "utils/ComPtr.h"

using Vornix::ComApartment;

using Vornix::ComPtr;

namespace PelmoraTests {

StaObjectThread::StaObjectThread()
    : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this] { run(); }) {}

StaObjectThread::~StaObjectThread() {
    SetEvent(stop_.get());
    thread_.join();
}

IUnknown* StaObjectThread::unmarshal(HRESULT& result) {
    // Each promise hands out its future only once, so unmarshal can be called only once per
    // object; a second call throws std::future_error.
    auto stream = marshalled_.get_future();
    auto creation = created_.get_future();
    // Waits on the result rather than the stream because run sets the stream first, so a ready
    // result means the stream is ready too; after 60 seconds it gives up with E_ABORT.
    if (creation.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        result = E_ABORT;
        return nullptr;
    }
    result = creation.get();
    // On failure the stream is null and is never touched.
    if (FAILED(result)) {
        return nullptr;
    }
    IUnknown* proxy = nullptr;
    // The stream is released by this call whether or not unmarshalling succeeds, so it cannot be
    // read a second time.
    result = CoGetInterfaceAndReleaseStream(stream.get(), IID_IUnknown, reinterpret_cast<void**>(&proxy));
    return proxy;
}

void StaObjectThread::run() {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    ComPtr<IHxClientAnalytics> object;
    IStream* stream = nullptr;
    HRESULT result = apartment.result();
    if (SUCCEEDED(result)) {
        result = CoCreateInstance(CLSID_AnalyticsAPI, nullptr, CLSCTX_INPROC_SERVER, IID_IHxClientAnalytics,
                                  object.putVoid());
    }
    if (SUCCEEDED(result)) {
        result = CoMarshalInterThreadInterfaceInStream(IID_IHxClientAnalytics, object.get(), &stream);
    }
    // Set even when creation failed (stream then null), so unmarshal never waits the full minute
    // for a thread that has already finished its work.
    marshalled_.set_value(stream);
    created_.set_value(result);
    serve();
}

void StaObjectThread::serve() {
    const HANDLE stop = stop_.get();
    // WAIT_OBJECT_0 means the stop event fired; any other return means input arrived, and draining
    // every queued message is how COM delivers incoming calls to an object in this apartment.
    while (MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
}

} // namespace PelmoraTests
