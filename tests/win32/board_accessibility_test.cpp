// The board's Microsoft Active Accessibility objects as a client reads them, in process, through
// the system's own calls (AccessibleObjectFromWindow, AccessibleChildren,
// AccessibleObjectFromEvent) on a plain window answering WM_GETOBJECT with BoardAccessibility over
// a board of the test's, in English or Chinese; and COM, which the board brings up only when the
// first client asks.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "shell/win32/board_accessibility.h"
#include "shell/win32/translated_phrases.h"
#include "tests/win32/test_window.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr int kColumns = 5;
constexpr int kCells = kColumns * kColumns;
// Cells are squares kCellSize wide, kPitch apart, from kFirstCell in the client area.
constexpr int kCellSize = 40;
constexpr int kPitch = 48;
constexpr POINT kFirstCell{12, 16};

class TestBoard : public BoardSource {
public:
    TestBoard() {
        for (int cell = 0; cell < kCells; ++cell) {
            names.push_back(cell % 4 == 0 ? L"empty" : std::to_wstring(2 << cell % 11));
        }
    }

    HWND window() const override { return handle; }
    std::wstring boardName() const override { return L"Board"; }
    int columns() const override { return kColumns; }
    int cellCount() const override { return static_cast<int>(names.size()); }
    std::wstring cellName(int index) const override { return names.at(index); }
    std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) const override {
        return translatedPhrase(language, phrase, arguments);
    }
    RECT cellScreenRect(int index) const override {
        POINT corner{kFirstCell.x + index % kColumns * kPitch,
                     kFirstCell.y + index / kColumns * kPitch};
        ClientToScreen(handle, &corner);
        return {corner.x, corner.y, corner.x + kCellSize, corner.y + kCellSize};
    }

    HWND handle = nullptr;
    std::vector<std::wstring> names;
    Language language = Language::English;
};

bool comIsUp() {
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    return SUCCEEDED(CoGetApartmentType(&type, &qualifier));
}

VARIANT childId(long id) {
    VARIANT variant;
    variant.vt = VT_I4;
    variant.lVal = id;
    return variant;
}

const VARIANT kSelf = childId(CHILDID_SELF);

ComPtr<IAccessible> objectIn(VARIANT& variant) {
    ComPtr<IAccessible> object;
    if (variant.vt == VT_DISPATCH && variant.pdispVal != nullptr) {
        EXPECT_EQ(variant.pdispVal->QueryInterface(IID_PPV_ARGS(&object)), S_OK);
    }
    VariantClear(&variant);
    return object;
}

using TextProperty = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);

// A text of the object's, or of its child's; empty where it has none (S_FALSE).
std::wstring textOf(IAccessible* object, TextProperty property, VARIANT child = kSelf) {
    BSTR value = nullptr;
    EXPECT_TRUE(SUCCEEDED((object->*property)(child, &value)));
    std::wstring text = value != nullptr ? std::wstring(value, SysStringLen(value)) : L"";
    SysFreeString(value);
    return text;
}

std::wstring nameOf(IAccessible* object, VARIANT child = kSelf) {
    return textOf(object, &IAccessible::get_accName, child);
}

long roleOf(IAccessible* object) {
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(object->get_accRole(kSelf, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    return role.lVal;
}

long stateOf(IAccessible* object) {
    VARIANT state;
    VariantInit(&state);
    EXPECT_EQ(object->get_accState(kSelf, &state), S_OK);
    return state.lVal;
}

RECT locationOf(IAccessible* object) {
    LONG left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(object->accLocation(&left, &top, &width, &height, kSelf), S_OK);
    return {left, top, left + width, top + height};
}

bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != 0;
}

std::vector<ComPtr<IAccessible>> childrenOf(IAccessible* object) {
    LONG count = 0;
    EXPECT_EQ(object->get_accChildCount(&count), S_OK);
    std::vector<VARIANT> variants(static_cast<std::size_t>(count));
    LONG got = 0;
    EXPECT_EQ(AccessibleChildren(object, 0, count, variants.data(), &got), S_OK);
    EXPECT_EQ(got, count);
    std::vector<ComPtr<IAccessible>> children;
    for (LONG index = 0; index < got; ++index) {
        children.push_back(objectIn(variants[static_cast<std::size_t>(index)]));
        EXPECT_NE(children.back(), nullptr) << "child " << index << " is no object";
    }
    return children;
}

// WinEvents seen while a test hooks them.
struct SeenEvent {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
};
std::vector<SeenEvent> seenEvents;

void CALLBACK recordEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                          DWORD) {
    seenEvents.push_back({event, window, object, child});
}

class BoardAccessibilityTest : public ::testing::Test {
protected:
    BoardAccessibilityTest() { board_.handle = window_.handle(); }
    void SetUp() override { ASSERT_NE(window_.handle(), nullptr); }

    ComPtr<IAccessible> table() {
        ComPtr<IAccessible> table;
        EXPECT_EQ(AccessibleObjectFromWindow(window_.handle(), OBJID_CLIENT, IID_PPV_ARGS(&table)),
                  S_OK);
        return table;
    }

    // An object of the table's by child id: rows from 1, any cell by its event id.
    ComPtr<IAccessible> childOfTable(long id) {
        ComPtr<IDispatch> dispatch;
        EXPECT_EQ(table()->get_accChild(childId(id), &dispatch), S_OK) << id;
        ComPtr<IAccessible> object;
        if (dispatch != nullptr) {
            EXPECT_EQ(dispatch.As(&object), S_OK);
        }
        return object;
    }

    static long cellId(int cell) { return -1 - cell; }
    static long rowId(int row) { return 1 + row; }

    ComOnDemand com_;
    TestBoard board_;
    BoardAccessibility accessibility_{board_, com_};
    TestWindow window_{L"Board accessibility test",
                       {100, 120},
                       {260, 260},
                       [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                           if (message != WM_GETOBJECT) {
                               return false;
                           }
                           result = accessibility_.onGetObject(wParam, lParam);
                           return result != 0;
                       }};
};

TEST_F(BoardAccessibilityTest, TheTableHoldsRowsOfNamedCellsWhereTheyShow) {
    const ComPtr<IAccessible> table = this->table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(roleOf(table.Get()), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(nameOf(table.Get()), board_.boardName());
    EXPECT_EQ(stateOf(table.Get()) & (STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE),
              STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE);
    RECT client;
    GetClientRect(window_.handle(), &client);
    MapWindowPoints(window_.handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_TRUE(locationOf(table.Get()) == client);

    const std::vector<ComPtr<IAccessible>> rows = childrenOf(table.Get());
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kColumns));
    int cell = 0;
    for (const ComPtr<IAccessible>& row : rows) {
        EXPECT_EQ(roleOf(row.Get()), ROLE_SYSTEM_ROW);
        const std::vector<ComPtr<IAccessible>> cells = childrenOf(row.Get());
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(kColumns));
        RECT span{};
        for (const ComPtr<IAccessible>& object : cells) {
            SCOPED_TRACE("cell " + std::to_string(cell));
            const RECT shown = board_.cellScreenRect(cell);
            EXPECT_EQ(roleOf(object.Get()), ROLE_SYSTEM_CELL);
            EXPECT_EQ(nameOf(object.Get()), board_.names[static_cast<std::size_t>(cell)]);
            EXPECT_EQ(stateOf(object.Get()), STATE_SYSTEM_READONLY);
            EXPECT_TRUE(locationOf(object.Get()) == shown);
            UnionRect(&span, &span, &shown);
            ++cell;
        }
        EXPECT_TRUE(locationOf(row.Get()) == span);
    }
    EXPECT_EQ(cell, kCells);
}

TEST_F(BoardAccessibilityTest, ACellsDescriptionSaysItsRowAndColumnInTheRunningLanguage) {
    struct Case {
        Language language;
        int cell;
        const wchar_t* name;
        const wchar_t* description;
    };
    const Case cases[] = {
        {Language::English, 7, L"8", L"8 at row 2 column 3"},
        {Language::English, 24, L"empty", L"empty at row 5 column 5"},
        {Language::SimplifiedChinese, 7, L"8", L"第2行第3列为8"},
        {Language::SimplifiedChinese, 0, L"空", L"第1行第1列为空"},
    };
    const TextProperty description = &IAccessible::get_accDescription;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.description);
        board_.language = test.language;
        board_.names[static_cast<std::size_t>(test.cell)] = test.name;
        EXPECT_EQ(textOf(childOfTable(cellId(test.cell)).Get(), description), test.description);
        // And as the table tells of it by its id.
        EXPECT_EQ(textOf(table().Get(), description, childId(cellId(test.cell))), test.description);
    }
    // The table and its rows have none.
    for (const ComPtr<IAccessible>& object : {table(), childOfTable(rowId(2))}) {
        BSTR none = nullptr;
        EXPECT_EQ(object->get_accDescription(kSelf, &none), S_FALSE);
        EXPECT_EQ(none, nullptr);
    }
}

TEST_F(BoardAccessibilityTest, ComComesUpOnlyWhenTheFirstClientAsks) {
    // Telling of the cells needs none.
    accessibility_.cellsChanged();
    EXPECT_FALSE(com_.holds());
    EXPECT_NE(table(), nullptr);
    EXPECT_TRUE(com_.holds());
    EXPECT_TRUE(comIsUp());
}

TEST_F(BoardAccessibilityTest, AHitTestFindsTheCellUnderThePoint) {
    const RECT cell7 = board_.cellScreenRect(7);
    const RECT cell24 = board_.cellScreenRect(24);
    struct Case {
        const char* name;
        POINT point;
        // The cell found, or kTable for the table itself, or kNothing.
        int found;
    };
    constexpr int kTable = -1, kNothing = -2;
    const Case cases[] = {
        {"a cell's middle", {(cell7.left + cell7.right) / 2, (cell7.top + cell7.bottom) / 2}, 7},
        {"a cell's top left", {cell24.left, cell24.top}, 24},
        {"just past a cell", {cell24.right, cell24.bottom - 1}, kTable},
        {"outside the window", {cell24.right + 1000, cell24.top}, kNothing},
    };
    const ComPtr<IAccessible> table = this->table();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        VARIANT found;
        const HRESULT result = table->accHitTest(test.point.x, test.point.y, &found);
        if (test.found == kNothing) {
            EXPECT_EQ(result, S_FALSE);
            EXPECT_EQ(found.vt, VT_EMPTY);
        } else if (test.found == kTable) {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(found.vt, VT_I4);
            EXPECT_EQ(found.lVal, CHILDID_SELF);
        } else {
            EXPECT_EQ(result, S_OK);
            const ComPtr<IAccessible> cell = objectIn(found);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(roleOf(cell.Get()), ROLE_SYSTEM_CELL);
            EXPECT_TRUE(locationOf(cell.Get()) == board_.cellScreenRect(test.found));
        }
    }
}

TEST_F(BoardAccessibilityTest, NavigationFollowsTheGrid) {
    constexpr long kNone = 0;
    struct Case {
        long from;  // a child id of the table's, 0 for the table
        long direction;
        long to;  // the same, or kNone
    };
    const Case cases[] = {
        {CHILDID_SELF, NAVDIR_FIRSTCHILD, rowId(0)},
        {CHILDID_SELF, NAVDIR_LASTCHILD, rowId(4)},
        {rowId(2), NAVDIR_NEXT, rowId(3)},
        {rowId(2), NAVDIR_UP, rowId(1)},
        {rowId(4), NAVDIR_NEXT, kNone},
        {rowId(0), NAVDIR_PREVIOUS, kNone},
        {rowId(1), NAVDIR_FIRSTCHILD, cellId(5)},
        {rowId(1), NAVDIR_LASTCHILD, cellId(9)},
        {cellId(7), NAVDIR_NEXT, cellId(8)},
        {cellId(7), NAVDIR_LEFT, cellId(6)},
        {cellId(7), NAVDIR_UP, cellId(2)},
        {cellId(7), NAVDIR_DOWN, cellId(12)},
        {cellId(4), NAVDIR_RIGHT, kNone},
        {cellId(5), NAVDIR_PREVIOUS, kNone},
        {cellId(22), NAVDIR_DOWN, kNone},
        {cellId(3), NAVDIR_FIRSTCHILD, kNone},
        {CHILDID_SELF, NAVDIR_NEXT, kNone},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("from " + std::to_string(test.from) + " direction " +
                     std::to_string(test.direction));
        const ComPtr<IAccessible> from =
            test.from == CHILDID_SELF ? table() : childOfTable(test.from);
        VARIANT to;
        const HRESULT result = from->accNavigate(test.direction, kSelf, &to);
        if (test.to == kNone) {
            EXPECT_EQ(result, S_FALSE);
            EXPECT_EQ(to.vt, VT_EMPTY);
            continue;
        }
        EXPECT_EQ(result, S_OK);
        const ComPtr<IAccessible> reached = objectIn(to);
        ASSERT_NE(reached, nullptr);
        const ComPtr<IAccessible> expected = childOfTable(test.to);
        EXPECT_EQ(roleOf(reached.Get()), roleOf(expected.Get()));
        EXPECT_TRUE(locationOf(reached.Get()) == locationOf(expected.Get()));
    }
    // Navigation may also start from a child the table names.
    VARIANT to;
    EXPECT_EQ(table()->accNavigate(NAVDIR_DOWN, childId(cellId(0)), &to), S_OK);
    EXPECT_TRUE(locationOf(objectIn(to).Get()) == board_.cellScreenRect(5));
}

TEST_F(BoardAccessibilityTest, ParentsLeadUpToTheWindow) {
    ComPtr<IAccessible> object = childOfTable(cellId(13));
    const long roles[] = {ROLE_SYSTEM_ROW, ROLE_SYSTEM_TABLE};
    const RECT places[] = {locationOf(childOfTable(rowId(2)).Get()), locationOf(table().Get())};
    for (std::size_t step = 0; step <= std::size(roles); ++step) {
        ComPtr<IDispatch> parent;
        ASSERT_EQ(object->get_accParent(&parent), S_OK) << step;
        ASSERT_NE(parent, nullptr);
        ASSERT_EQ(parent.As(&object), S_OK);
        if (step < std::size(roles)) {
            EXPECT_EQ(roleOf(object.Get()), roles[step]);
            EXPECT_TRUE(locationOf(object.Get()) == places[step]);
        }
    }
    // Last the window, as the system presents it (whose role Wine does not give).
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(kSelf, &role) != E_NOTIMPL) {
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_WINDOW);
    }
}

TEST_F(BoardAccessibilityTest, RenamedCellsAreToldAndReadAnew) {
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_NAMECHANGE, nullptr, recordEvent,
                        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    seenEvents.clear();
    accessibility_.cellsChanged();
    TestWindow::pump();
    // The first call after the board is declared tells of the cells as a whole.
    ASSERT_EQ(seenEvents.size(), 1u);
    EXPECT_EQ(seenEvents[0].event, static_cast<DWORD>(EVENT_OBJECT_REORDER));
    EXPECT_EQ(seenEvents[0].child, CHILDID_SELF);

    const int renamed[] = {3, 17};
    for (int cell : renamed) {
        board_.names[static_cast<std::size_t>(cell)] += L"0";
    }
    seenEvents.clear();
    accessibility_.cellsChanged();
    accessibility_.cellsChanged();
    TestWindow::pump();
    UnhookWinEvent(hook);

    ASSERT_EQ(seenEvents.size(), std::size(renamed));
    for (std::size_t index = 0; index < seenEvents.size(); ++index) {
        const SeenEvent& seen = seenEvents[index];
        const std::wstring& name = board_.names[static_cast<std::size_t>(renamed[index])];
        EXPECT_EQ(seen.event, static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE));
        EXPECT_EQ(seen.window, window_.handle());
        ComPtr<IAccessible> cell;
        VARIANT child;
        ASSERT_EQ(AccessibleObjectFromEvent(seen.window, seen.object, seen.child, &cell, &child),
                  S_OK);
        EXPECT_EQ(nameOf(cell.Get(), child), name);
        EXPECT_TRUE(locationOf(cell.Get()) == board_.cellScreenRect(renamed[index]));
        // An object made before the change reads the new name too.
        EXPECT_EQ(nameOf(childOfTable(cellId(renamed[index])).Get()), name);
    }
}

TEST_F(BoardAccessibilityTest, ObjectsKeptPastTheWindowAnswerThatTheyAreGone) {
    const ComPtr<IAccessible> kept[] = {table(), childOfTable(rowId(1)), childOfTable(cellId(6))};
    accessibility_.disconnect();
    DestroyWindow(window_.handle());
    for (const ComPtr<IAccessible>& object : kept) {
        BSTR name = nullptr;
        EXPECT_EQ(object->get_accName(kSelf, &name), CO_E_OBJNOTCONNECTED);
        EXPECT_EQ(name, nullptr);
        LONG count = -1;
        EXPECT_EQ(object->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
        ComPtr<IDispatch> parent;
        EXPECT_EQ(object->get_accParent(&parent), CO_E_OBJNOTCONNECTED);
        VARIANT found;
        EXPECT_EQ(object->accHitTest(0, 0, &found), CO_E_OBJNOTCONNECTED);
        EXPECT_EQ(found.vt, VT_EMPTY);
    }
}

TEST_F(BoardAccessibilityTest, IdsThatNameNothingAreRefused) {
    const ComPtr<IAccessible> table = this->table();
    const ComPtr<IAccessible> row = childOfTable(rowId(0));
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = nullptr;
    const struct {
        IAccessible* object;
        VARIANT child;
    } cases[] = {
        {table.Get(), childId(rowId(kColumns))},
        {table.Get(), childId(cellId(kCells))},
        {table.Get(), text},
        {row.Get(), childId(cellId(0))},
        {row.Get(), childId(kColumns + 1)},
    };
    for (const auto& test : cases) {
        BSTR name = nullptr;
        EXPECT_EQ(test.object->get_accName(test.child, &name), E_INVALIDARG);
        ComPtr<IDispatch> child;
        EXPECT_EQ(test.object->get_accChild(test.child, &child), E_INVALIDARG);
    }
}

}  // namespace
