// One place of the board's tree as a Microsoft Active Accessibility object.
#include "shell/win32/accessible_board_object.h"

#include "shell/fatal.h"
#include "shell/win32/accessibility_library.h"

namespace {

// A BSTR of the text, or null (S_FALSE) where there is none.
HRESULT textAnswer(const std::wstring& text, BSTR* result) {
    *result = nullptr;
    if (text.empty()) {
        return S_FALSE;
    }
    *result = allocateBstr(text.data(), static_cast<UINT>(text.size()));
    return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

void setNumber(long number, VARIANT* result) {
    result->vt = VT_I4;
    result->lVal = number;
}

}  // namespace

AccessibleBoardObject::AccessibleBoardObject(BoardConnection& connection, BoardPlace place)
    : connection_(connection), place_(place) {
    connection_.addRef();
}

AccessibleBoardObject::~AccessibleBoardObject() {
    connection_.release();
}

HRESULT AccessibleBoardObject::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG AccessibleBoardObject::AddRef() {
    return references_.fetch_add(1) + 1;
}

ULONG AccessibleBoardObject::Release() {
    const ULONG left = references_.fetch_sub(1) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT AccessibleBoardObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT AccessibleBoardObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT AccessibleBoardObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT AccessibleBoardObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                      UINT*) {
    return E_NOTIMPL;
}

HRESULT AccessibleBoardObject::get_accParent(IDispatch** parent) {
    if (parent == nullptr) {
        return E_POINTER;
    }
    *parent = nullptr;
    if (!connected()) {
        return CO_E_OBJNOTCONNECTED;
    }
    if (const std::optional<BoardPlace> above = tree().parent(place_)) {
        *parent = objectFor(*above);
        return S_OK;
    }
    // The table's parent is the window itself, as the system presents it.
    return accessibleObjectFromWindow(connection_.source()->window(), OBJID_WINDOW,
                                      __uuidof(IDispatch), reinterpret_cast<void**>(parent));
}

HRESULT AccessibleBoardObject::get_accChildCount(LONG* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    if (!connected()) {
        return CO_E_OBJNOTCONNECTED;
    }
    *count = tree().childCount(place_);
    return S_OK;
}

HRESULT AccessibleBoardObject::get_accChild(VARIANT childId, IDispatch** child) {
    if (child == nullptr) {
        return E_POINTER;
    }
    *child = nullptr;
    BoardPlace place;
    if (const HRESULT result = resolve(childId, place); FAILED(result)) {
        return result;
    }
    *child = objectFor(place);
    return S_OK;
}

HRESULT AccessibleBoardObject::get_accName(VARIANT childId, BSTR* name) {
    return textOf(childId, &BoardTree::name, name);
}

HRESULT AccessibleBoardObject::get_accValue(VARIANT childId, BSTR* value) {
    return noText(childId, value);
}

HRESULT AccessibleBoardObject::get_accDescription(VARIANT childId, BSTR* description) {
    return textOf(childId, &BoardTree::description, description);
}

HRESULT AccessibleBoardObject::get_accRole(VARIANT childId, VARIANT* role) {
    return numberAnswer(childId, &BoardTree::role, role);
}

HRESULT AccessibleBoardObject::get_accState(VARIANT childId, VARIANT* state) {
    return numberAnswer(childId, &BoardTree::state, state);
}

HRESULT AccessibleBoardObject::get_accHelp(VARIANT childId, BSTR* help) {
    return noText(childId, help);
}

HRESULT AccessibleBoardObject::get_accHelpTopic(BSTR* helpFile, VARIANT childId, LONG* topic) {
    if (topic == nullptr) {
        return E_POINTER;
    }
    *topic = 0;
    return noText(childId, helpFile);
}

HRESULT AccessibleBoardObject::get_accKeyboardShortcut(VARIANT childId, BSTR* shortcut) {
    return noText(childId, shortcut);
}

HRESULT AccessibleBoardObject::get_accFocus(VARIANT* focused) {
    if (focused == nullptr) {
        return E_POINTER;
    }
    emptyVariant(focused);
    if (!connected()) {
        return CO_E_OBJNOTCONNECTED;
    }
    if ((tree().state(place_) & STATE_SYSTEM_FOCUSED) == 0) {
        return S_FALSE;
    }
    setNumber(CHILDID_SELF, focused);
    return S_OK;
}

HRESULT AccessibleBoardObject::get_accSelection(VARIANT* selected) {
    if (selected == nullptr) {
        return E_POINTER;
    }
    emptyVariant(selected);
    return connected() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT AccessibleBoardObject::get_accDefaultAction(VARIANT childId, BSTR* action) {
    return noText(childId, action);
}

HRESULT AccessibleBoardObject::accSelect(LONG, VARIANT childId) {
    BoardPlace place;
    const HRESULT result = resolve(childId, place);
    return FAILED(result) ? result : DISP_E_MEMBERNOTFOUND;
}

HRESULT AccessibleBoardObject::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                           VARIANT childId) {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    BoardPlace place;
    if (const HRESULT result = resolve(childId, place); FAILED(result)) {
        return result;
    }
    const RECT rect = tree().location(place);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT AccessibleBoardObject::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    if (end == nullptr) {
        return E_POINTER;
    }
    emptyVariant(end);
    BoardPlace from;
    if (const HRESULT result = resolve(start, from); FAILED(result)) {
        return result;
    }
    const bool toChild = direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD;
    if (direction <= NAVDIR_MIN || direction >= NAVDIR_MAX || (toChild && from != place_)) {
        return E_INVALIDARG;
    }
    const std::optional<BoardPlace> to = tree().navigate(from, direction);
    if (!to) {
        return S_FALSE;
    }
    end->vt = VT_DISPATCH;
    end->pdispVal = objectFor(*to);
    return S_OK;
}

HRESULT AccessibleBoardObject::accHitTest(LONG x, LONG y, VARIANT* found) {
    if (found == nullptr) {
        return E_POINTER;
    }
    emptyVariant(found);
    if (!connected()) {
        return CO_E_OBJNOTCONNECTED;
    }
    const std::optional<BoardPlace> place = tree().hit(place_, POINT{x, y});
    if (!place) {
        return S_FALSE;
    }
    answer(*place, found);
    return S_OK;
}

HRESULT AccessibleBoardObject::accDoDefaultAction(VARIANT childId) {
    return accSelect(0, childId);
}

HRESULT AccessibleBoardObject::put_accName(VARIANT childId, BSTR) {
    return accSelect(0, childId);
}

HRESULT AccessibleBoardObject::put_accValue(VARIANT childId, BSTR) {
    return accSelect(0, childId);
}

bool AccessibleBoardObject::connected() const {
    return connection_.source() != nullptr && tree().has(place_);
}

HRESULT AccessibleBoardObject::resolve(const VARIANT& childId, BoardPlace& place) const {
    if (!connected()) {
        return CO_E_OBJNOTCONNECTED;
    }
    if (childId.vt != VT_I4) {
        return E_INVALIDARG;
    }
    if (childId.lVal == CHILDID_SELF) {
        place = place_;
        return S_OK;
    }
    const std::optional<BoardPlace> child = tree().child(place_, childId.lVal);
    if (!child) {
        return E_INVALIDARG;
    }
    place = *child;
    return S_OK;
}

HRESULT AccessibleBoardObject::numberAnswer(const VARIANT& childId,
                                            long (BoardTree::*property)(BoardPlace) const,
                                            VARIANT* number) const {
    if (number == nullptr) {
        return E_POINTER;
    }
    emptyVariant(number);
    BoardPlace place;
    if (const HRESULT result = resolve(childId, place); FAILED(result)) {
        return result;
    }
    setNumber((tree().*property)(place), number);
    return S_OK;
}

HRESULT AccessibleBoardObject::textOf(const VARIANT& childId,
                                      std::wstring (BoardTree::*property)(BoardPlace) const,
                                      BSTR* text) const {
    if (text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    BoardPlace place;
    if (const HRESULT result = resolve(childId, place); FAILED(result)) {
        return result;
    }
    return textAnswer((tree().*property)(place), text);
}

HRESULT AccessibleBoardObject::noText(const VARIANT& childId, BSTR* text) const {
    if (text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    BoardPlace place;
    const HRESULT result = resolve(childId, place);
    return FAILED(result) ? result : S_FALSE;
}

void AccessibleBoardObject::answer(BoardPlace place, VARIANT* result) {
    if (place == place_) {
        setNumber(CHILDID_SELF, result);
        return;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = objectFor(place);
}

IDispatch* AccessibleBoardObject::objectFor(BoardPlace place) {
    if (place == place_) {
        AddRef();
        return this;
    }
    return newOrFatal<AccessibleBoardObject>(connection_, place);
}
