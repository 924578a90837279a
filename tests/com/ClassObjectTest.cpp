/*
 * Tests the DLL's class object exports by loading the built Pelmora.dll through PelmoraDll and
 * calling DllGetClassObject and DllCanUnloadNow directly, without the registry. A parameterised
 * table checks which class and interface pairs get a class object. The fixture tests take the
 * factory for CLSID_AnalyticsAPI and check that it is one object, that it refuses aggregation and
 * interfaces the object lacks, and that live objects, factory references and LockServer keep
 * canUnloadNow at S_FALSE.
 */
#include <gtest/gtest.h>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "PelmoraDll.h"
#include "utils/ComPtr.h"

using Vornix::ComPtr;
using PelmoraTests::PelmoraDll;

namespace {

// The class id of the type library's coclass, which no class object serves.
const CLSID typeLibCoclassId = {0xE792BE15, 0x9936, 0x4A7F, {0x8D, 0xF9, 0x9A, 0xB9, 0x5D, 0x22, 0x9D, 0xF1}};
// A class id the DLL does not serve, used to check the refusal of any unknown class.
const CLSID unknownClassId = {0x0C0FFEE0, 0x1234, 0x4321, {0x80, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};

// The exports called in process, as COM calls them after finding the DLL.
class ClassObject : public testing::Test {
protected:
    ComPtr<IClassFactory> factory() const {
        ComPtr<IClassFactory> result;
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value; on
        // failure the result is null.
        EXPECT_EQ(S_OK, server.getClassObject(CLSID_AnalyticsAPI, IID_IClassFactory, result.putVoid()));
        return result;
    }

    // The constructor throws if the DLL does not load, which fails the test before any export is
    // called.
    PelmoraDll server;
};

struct ClassObjectCase {
    const char* name;
    const CLSID* classId;
    const IID* interfaceId;
    HRESULT result;
};

class ClassObjectFor : public ClassObject, public testing::WithParamInterface<ClassObjectCase> {};

TEST_P(ClassObjectFor, AnswersOnlyTheServedClassAndTheProxyStub) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(GetParam().result,
              server.getClassObject(*GetParam().classId, *GetParam().interfaceId, object.putVoid()));
    // An object comes back exactly when the call succeeds; on failure the out pointer must be left
    // null.
    EXPECT_EQ(GetParam().result == S_OK, static_cast<bool>(object));
}

// The interface id doubles as the proxy/stub class id, and only IID_IPSFactoryBuffer is asked of
// it; the served class gives its factory as IClassFactory or IUnknown but not IDispatch.
INSTANTIATE_TEST_SUITE_P(
    ClassObject, ClassObjectFor,
    testing::Values(
        ClassObjectCase{"Class", &CLSID_AnalyticsAPI, &IID_IClassFactory, S_OK},
        ClassObjectCase{"ClassAsUnknown", &CLSID_AnalyticsAPI, &IID_IUnknown, S_OK},
        ClassObjectCase{"ClassWithoutThatInterface", &CLSID_AnalyticsAPI, &IID_IDispatch, E_NOINTERFACE},
        ClassObjectCase{"ProxyStubFactory", &IID_IHxClientAnalytics, &IID_IPSFactoryBuffer, S_OK},
        ClassObjectCase{"TypeLibCoclass", &typeLibCoclassId, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
        ClassObjectCase{"UnknownClass", &unknownClassId, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE}),
    [](const testing::TestParamInfo<ClassObjectCase>& info) { return info.param.name; });

TEST_F(ClassObject, IsMadeOnceAndNeedsAnOutPointer) {
    EXPECT_EQ(E_POINTER, server.getClassObject(CLSID_AnalyticsAPI, IID_IClassFactory, nullptr));
    // Both calls give the same pointer, so the class object is made once and handed out again.
    EXPECT_EQ(factory().get(), factory().get());
}

TEST_F(ClassObject, RefusesAggregationAndUnknownInterfaces) {
    const auto classFactory = factory();
    ComPtr<IUnknown> outer;
    // Any live object serves as the non-null outer unknown for the aggregation checks.
    ASSERT_EQ(S_OK, classFactory->CreateInstance(nullptr, IID_IUnknown, outer.putVoid()));

    IUnknown* object = outer.get();
    // Aggregation is refused whatever interface is asked for, IID_IUnknown included, and the out
    // pointer is cleared.
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              classFactory->CreateInstance(outer.get(), IID_IUnknown, reinterpret_cast<void**>(&object)));
    EXPECT_EQ(nullptr, object);
    object = outer.get();
    EXPECT_EQ(CLASS_E_NOAGGREGATION, classFactory->CreateInstance(outer.get(), IID_IHxClientAnalytics,
                                                                  reinterpret_cast<void**>(&object)));
    EXPECT_EQ(nullptr, object);
    object = outer.get();
    // Without aggregation, an interface the object lacks gives E_NOINTERFACE.
    EXPECT_EQ(E_NOINTERFACE,
              classFactory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&object)));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, classFactory->CreateInstance(nullptr, IID_IUnknown, nullptr));
}

TEST_F(ClassObject, LiveObjectKeepsTheServerLoaded) {
    // Starts unloadable, so each S_FALSE below comes from this test's own factory or object.
    ASSERT_EQ(S_OK, server.canUnloadNow());
    ComPtr<IHxClientAnalytics> object;
    {
        auto classFactory = factory();
        // Holding a reference to the class factory alone already keeps the server loaded.
        EXPECT_EQ(S_FALSE, server.canUnloadNow());
        ASSERT_EQ(S_OK, classFactory->CreateInstance(nullptr, IID_IHxClientAnalytics, object.putVoid()));
    }
    // The factory was released at the end of the block, but the object still keeps the server
    // loaded.
    EXPECT_EQ(S_FALSE, server.canUnloadNow());

    object.reset();
    EXPECT_EQ(S_OK, server.canUnloadNow());
}

TEST_F(ClassObject, LockServerKeepsTheServerLoaded) {
    ASSERT_EQ(S_OK, server.canUnloadNow());
    // Each factory() call returns a temporary reference released at the end of the statement, so
    // only the server lock keeps the DLL loaded.
    EXPECT_EQ(S_OK, factory()->LockServer(TRUE));
    EXPECT_EQ(S_FALSE, server.canUnloadNow());

    EXPECT_EQ(S_OK, factory()->LockServer(FALSE));
    // LockServer(FALSE) takes off the lock that LockServer(TRUE) added.
    EXPECT_EQ(S_OK, server.canUnloadNow());
}

} // namespace
