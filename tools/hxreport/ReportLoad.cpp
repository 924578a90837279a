/*
 * Runs the load test. Each thread joins a COM apartment and builds its own event BSTR. In STA mode
 * it also builds its own reporter. It then waits at a start line. The main thread times the span
 * from releasing the line until every thread has joined. Afterwards the per-worker latencies,
 * failures and setup errors are merged into one result.
 */
#include "ReportLoad.h"

#include <optional>

#include "EventBstr.h"
#include "ReporterFactory.h"
#include "WorkerThreads.h"
#include "utils/ComApartment.h"

using Vornix::ComApartment;

namespace hxreport {

using Clock = std::chrono::steady_clock;

LoadResult ReportLoad::run() const {
    if (!settings_.mta) {
        // In STA mode every worker creates its own reporter, so no shared object is passed.
        return runWorkers(nullptr);
    }
    // The workers join this apartment too, so that they may all call the one object directly.
    const ComApartment apartment(COINIT_MULTITHREADED);
    LoadResult result;
    if (FAILED(apartment.result())) {
        result.setup = CallResult{L"CoInitializeEx", apartment.result()};
        return result;
    }
    std::unique_ptr<Reporter> shared;
    result.setup = createReporter(settings_.dispatch, shared);
    if (!result.setup.ok()) {
        return result;
    }
    // The shared reporter lives until runWorkers returns, which is after all threads have joined,
    // so the workers can use the raw pointer.
    return runWorkers(shared.get());
}

LoadResult ReportLoad::runWorkers(const Reporter* shared) const {
    // The vector is never resized after threads start, so the Worker references the threads hold
    // stay valid.
    std::vector<Worker> workers(settings_.threads);
    StartLine line(workers.size());
    WorkerThreads threads(line, workers.size());
    for (Worker& worker : workers) {
        threads.start([this, &worker, &line, shared] { work(worker, line, shared); });
    }
    // Waits until every worker has finished setup, so the timed span leaves out apartment joins
    // and object creation.
    line.waitForAll();
    bool allReady = true;
    for (const Worker& worker : workers) {
        allReady = allReady && worker.setup.ok();
    }
    const Clock::time_point start = Clock::now();
    // Workers return without reporting when arriveAndWait returns false, so a failed setup in any
    // worker stops every report.
    line.release(allReady);
    threads.joinAll();
    const Clock::duration elapsed = Clock::now() - start;

    LoadResult result = summarise(workers);
    result.elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed);
    return result;
}

void ReportLoad::work(Worker& worker, StartLine& line, const Reporter* shared) const noexcept {
    // Declared before own and event, so the reporter and BSTR are released before this thread
    // leaves its apartment.
    const ComApartment apartment(settings_.mta ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED);
    std::unique_ptr<Reporter> own;
    Vornix::UniqueBstr event;
    // A failed CoInitializeEx is recorded, but the worker still arrives at the line, so waitForAll
    // in the main thread is not left waiting.
    worker.setup = FAILED(apartment.result()) ? CallResult{L"CoInitializeEx", apartment.result()}
                                              : prepare(worker, shared, own, event);
    if (!line.arriveAndWait() || !worker.setup.ok()) {
        return;
    }
    report(worker, shared != nullptr ? *shared : *own, event.get());
}

CallResult ReportLoad::prepare(Worker& worker, const Reporter* shared, std::unique_ptr<Reporter>& own,
                               Vornix::UniqueBstr& event) const noexcept {
    try {
        // Room for every sample now, so that measuring allocates nothing.
        worker.latencies.reserve(settings_.count);
    } catch (const std::exception&) {
        return outOfMemory();
    }
    event = toEventBstr(event_);
    if (!event) {
        return outOfMemory();
    }
    // With a shared reporter there is nothing to create; an empty name with S_OK counts as
    // success.
    return shared != nullptr ? CallResult{L"", S_OK} : createReporter(settings_.dispatch, own);
}

void ReportLoad::report(Worker& worker, const Reporter& reporter, BSTR event) const noexcept {
    for (unsigned i = 0; i < settings_.count; ++i) {
        const Clock::time_point start = Clock::now();
        const CallResult result = reporter.report(event);
        // Failed calls are timed too, so reports counts every call and not only the successful
        // ones.
        worker.latencies.add(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start));
        // Any HRESULT other than S_OK counts as a failure, S_FALSE included; the post-increment
        // keeps only the first one.
        if (result.result != S_OK && worker.failures++ == 0) {
            worker.firstFailure = result;
        }
    }
}

LoadResult ReportLoad::summarise(const std::vector<Worker>& workers) {
    LoadResult result;
    for (const Worker& worker : workers) {
        // Keeps the first failing setup in worker order, which may not be the first failure in
        // time.
        if (result.setup.ok() && !worker.setup.ok()) {
            result.setup = worker.setup;
        }
        if (result.failures == 0 && worker.failures != 0) {
            result.firstFailure = worker.firstFailure;
        }
        result.failures += worker.failures;
        result.latencies.merge(worker.latencies);
    }
    // For example, 4 threads with a count of 1000 give 4000 reports; when any setup failed nobody
    // reports, so this is 0.
    result.reports = result.latencies.size();
    return result;
}

} // namespace hxreport
