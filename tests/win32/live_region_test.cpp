// A window's live region: the child control it is (its class, style, place, and that it takes no
// input), each announcement as its text and its event read back as a screen reader reads them,
// its Dynamic Annotation given to annotation services of the test's and to the system's once a
// client asks; and COM brought up for it only then, on that thread alone. (Wine, as Windows' text
// services may, brings COM up by itself on a thread that shows a window; what is checked there is
// the live region's own share.)
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <thread>
#include <vector>

#include "shell/win32/live_region.h"
#include "tests/win32/live_region_ears.h"
#include "tests/win32/test_window.h"

namespace {

// LiveSetting_Property_GUID of the Windows SDK's UIAutomationCoreApi.h, and Assertive.
constexpr GUID kLiveSetting{
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kAssertive = 2;

bool comIsUp() {
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    return SUCCEEDED(CoGetApartmentType(&type, &qualifier));
}

class LiveRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(window_.handle(), nullptr);
        window_.show();
    }

    ComOnDemand com_;
    TestWindow window_{L"Live region test", {60, 60}, {200, 120}};
    LiveRegion region_{GetModuleHandleW(nullptr), window_.handle(), com_};
};

TEST_F(LiveRegionTest, IsAStaticChildAtTheClientOriginThatTakesNoInput) {
    const HWND control = region_.handle();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), window_.handle());
    EXPECT_EQ(LiveRegion::of(window_.handle()), &region_);
    TestWindow other(L"Live region test, another window", {300, 60}, {100, 100});
    EXPECT_EQ(LiveRegion::of(other.handle()), nullptr);

    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    EXPECT_STREQ(className, L"Static");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_NOTIFY | WS_TABSTOP),
              static_cast<DWORD>(WS_CHILD | WS_VISIBLE | SS_NOPREFIX));
    EXPECT_TRUE(IsWindowVisible(control));
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, window_.handle(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}),
              (std::vector<LONG>{0, 0, 1, 1}));
    // A pointer over it reaches the window beneath, and the focus never goes to it.
    POINT corner{0, 0};
    ClientToScreen(window_.handle(), &corner);
    EXPECT_EQ(SendMessageW(control, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)),
              HTTRANSPARENT);
    EXPECT_EQ(SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC, DLGC_STATIC);
}

constexpr COLORREF kPainted = RGB(12, 34, 56);

// On a window that paints itself all over and has no shape to cut the live region away.
TEST(LiveRegionShown, PaintsNothingAndThePointerThereReachesTheWindow) {
    TestWindow window(L"Live region test, painted", {60, 240}, {100, 80},
                      [](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
                          if (message != WM_ERASEBKGND) {
                              return false;
                          }
                          const auto dc = reinterpret_cast<HDC>(wParam);
                          RECT area;
                          GetClipBox(dc, &area);
                          HBRUSH brush = CreateSolidBrush(kPainted);
                          FillRect(dc, &area, brush);
                          DeleteObject(brush);
                          result = 1;
                          return true;
                      });
    // Its children clipped from its painting, as the game window's are.
    SetWindowLongPtrW(window.handle(), GWL_STYLE,
                      GetWindowLongPtrW(window.handle(), GWL_STYLE) | WS_CLIPCHILDREN);
    ComOnDemand com;
    LiveRegion region(GetModuleHandleW(nullptr), window.handle(), com);
    region.announce(L"Board: 2048 at row 1 column 1.");
    window.show();
    HDC dc = GetDC(window.handle());
    EXPECT_EQ(GetPixel(dc, 0, 0), kPainted);
    ReleaseDC(window.handle(), dc);
    POINT corner{0, 0};
    ClientToScreen(window.handle(), &corner);
    EXPECT_EQ(WindowFromPoint(corner), window.handle());
}

TEST_F(LiveRegionTest, EachAnnouncementIsItsTextAndItsEventReadAsItsName) {
    std::wstring board = L"Board: ";
    for (int cell = 1; cell <= 25; ++cell) {
        board += L"1024 at row " + std::to_wstring((cell - 1) / 5 + 1) + L" column " +
                 std::to_wstring((cell - 1) % 5 + 1) + (cell < 25 ? L", " : L".");
    }
    const std::wstring texts[] = {
        L"Left. Merged 4 at row 5 column 1. New 2 at row 2 column 4.",
        L"向左。合并：第5行第1列为4。新方块：第2行第4列为2。",
        board,
        // The same again, as after two blocked moves in a row: said again.
        board,
    };
    LiveRegionEars ears;
    std::vector<std::wstring> said;
    for (const std::wstring& text : texts) {
        region_.announce(text);
        wchar_t shown[1024] = {};
        GetWindowTextW(region_.handle(), shown, 1024);
        EXPECT_EQ(shown, text);
        // Read as it is said: a screen reader reads the name after the event, and the next
        // announcement would have replaced it.
        said.push_back(text);
        EXPECT_EQ(ears.heard(), said);
    }
    for (const LiveRegionEars::Event& event : ears.events()) {
        EXPECT_EQ(event.window, region_.handle());
        EXPECT_EQ(event.object, OBJID_CLIENT);
        EXPECT_EQ(event.child, CHILDID_SELF);
    }
    // Gone with its window: nothing more is said.
    DestroyWindow(window_.handle());
    EXPECT_EQ(region_.handle(), nullptr);
    EXPECT_EQ(LiveRegion::of(window_.handle()), nullptr);
    region_.announce(L"Up.");
    EXPECT_EQ(ears.heard().size(), std::size(texts));
}

// Annotation services of the test's: what they were asked, and how often they are held.
class TestServices final : public IAccPropServices {
public:
    struct Call {
        HWND window;
        DWORD object;
        DWORD child;
        GUID property;
        VARIANT value;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        *object = id == IID_IUnknown || id == IID_IAccPropServices ? this : nullptr;
        return *object != nullptr ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND window, DWORD object, DWORD child,
                                          MSAAPROPID property, VARIANT value) override {
        set.push_back({window, object, child, property, value});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND window, DWORD object, DWORD child,
                                             const MSAAPROPID* properties, int count) override {
        for (int index = 0; index < count; ++index) {
            cleared.push_back({window, object, child, properties[index], {}});
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                            IAccPropServer*, AnnoScope) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND, DWORD, DWORD, MSAAPROPID, LPCWSTR) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                                IAccPropServer*, AnnoScope) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**,
                                                        DWORD*) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                                          DWORD*) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                                 IAccPropServer*, AnnoScope) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
        return unexpected();
    }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                           DWORD*) override {
        return unexpected();
    }

    ULONG references = 1;
    std::vector<Call> set;
    std::vector<Call> cleared;

private:
    static HRESULT unexpected() {
        ADD_FAILURE() << "an annotation service the live region does not use";
        return E_NOTIMPL;
    }
};

TEST_F(LiveRegionTest, ItIsMarkedAssertiveUntilItGoes) {
    TestServices services;
    const HWND control = region_.handle();
    EXPECT_EQ(region_.annotate(services), S_OK);
    ASSERT_EQ(services.set.size(), 1u);
    const TestServices::Call& set = services.set[0];
    EXPECT_EQ(set.window, control);
    EXPECT_EQ(set.object, static_cast<DWORD>(OBJID_CLIENT));
    EXPECT_EQ(set.child, static_cast<DWORD>(CHILDID_SELF));
    EXPECT_TRUE(IsEqualGUID(set.property, kLiveSetting));
    EXPECT_EQ(set.value.vt, VT_I4);
    EXPECT_EQ(set.value.lVal, kAssertive);
    EXPECT_EQ(services.references, 2u) << "held while the annotation stands";
    // Annotated already: a client's coming asks the system's services for nothing more.
    EXPECT_EQ(region_.clientArrived(), S_OK);
    EXPECT_EQ(services.set.size(), 1u);
    EXPECT_TRUE(services.cleared.empty());

    DestroyWindow(window_.handle());
    ASSERT_EQ(services.cleared.size(), 1u);
    EXPECT_EQ(services.cleared[0].window, control);
    EXPECT_EQ(services.cleared[0].object, static_cast<DWORD>(OBJID_CLIENT));
    EXPECT_EQ(services.cleared[0].child, static_cast<DWORD>(CHILDID_SELF));
    EXPECT_TRUE(IsEqualGUID(services.cleared[0].property, kLiveSetting));
    EXPECT_EQ(services.references, 1u);
}

// A client's request for the live region's object, as a screen reader makes it.
void askAsAClient(HWND control) {
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_PPV_ARGS(&object)), S_OK);
    object->Release();
}

TEST_F(LiveRegionTest, ComComesUpWhenAClientFirstAsksAndGoesAtTheEnd) {
    region_.announce(L"New game. 2 at row 1 column 1, 4 at row 3 column 5.");
    EXPECT_FALSE(com_.holds()) << "before any client asked";
    askAsAClient(region_.handle());
    EXPECT_TRUE(com_.holds()) << "once a client asked";
    EXPECT_TRUE(comIsUp());
    // At the end, as the toolkit ends: the windows go first, then COM.
    DestroyWindow(window_.handle());
    com_.end();
    EXPECT_FALSE(com_.holds()) << "at the end";
}

TEST_F(LiveRegionTest, TheSystemMarksItAssertiveWhenAClientFirstAsks) {
    askAsAClient(region_.handle());
    // The system's answer at that first request, kept.
    const HRESULT annotation = region_.clientArrived();
    // The annotation is cleared while COM is up, before it goes down.
    DestroyWindow(window_.handle());
    if (annotation == E_NOTIMPL) {
        GTEST_SKIP() << "this system's IAccPropServices::SetHwndProp is not implemented (Wine's "
                        "is a stub): the live region is not marked Assertive";
    }
    EXPECT_EQ(annotation, S_OK);
}

// On threads of its own, which have shown no window (where Wine brings COM up by itself).
TEST(ComOnDemand, ComesUpOnTheFirstAskingThreadAndGoesDownThereAlone) {
    std::thread([] {
        ASSERT_FALSE(comIsUp());
        {
            ComOnDemand com;
            EXPECT_TRUE(com.ensure());
            EXPECT_TRUE(com.ensure());
            EXPECT_TRUE(comIsUp());
            bool upElsewhere = true;
            std::thread([&] {
                upElsewhere = com.ensure();
                com.end();
            }).join();
            EXPECT_FALSE(upElsewhere) << "another thread's COM is not brought up";
            EXPECT_TRUE(comIsUp()) << "nor taken down from another thread";
        }
        EXPECT_FALSE(comIsUp()) << "at its end";
        // Up already: taken down no further than it was brought up.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        {
            ComOnDemand com;
            EXPECT_TRUE(com.ensure());
        }
        EXPECT_TRUE(comIsUp());
        CoUninitialize();
    }).join();
}

}  // namespace
