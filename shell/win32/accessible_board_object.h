// One place of the board's tree (the table, a row or a cell) as a Microsoft Active
// Accessibility object. Made on demand for each client that asks; every object shares the
// board's connection and, once the window goes, answers CO_E_OBJNOTCONNECTED until released.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <string>

#include "shell/win32/board_connection.h"
#include "shell/win32/board_tree.h"

class AccessibleBoardObject final : public IAccessible {
public:
    // Held once by its maker (newOrFatal); freed by the last Release.
    AccessibleBoardObject(BoardConnection& connection, BoardPlace place);
    AccessibleBoardObject(const AccessibleBoardObject&) = delete;
    AccessibleBoardObject& operator=(const AccessibleBoardObject&) = delete;

    // IUnknown.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: no type information; clients call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* dispatchIds) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override;

    // IAccessible.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT childId, IDispatch** child) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT childId, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT childId, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT childId, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT childId, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT childId, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT childId, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT childId,
                                               LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT childId, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT childId, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT childId) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT childId) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT childId) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT childId, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT childId, BSTR value) override;

private:
    ~AccessibleBoardObject();

    // Whether the window lives and still has this object's place.
    bool connected() const;
    BoardTree tree() const { return BoardTree(*connection_.source()); }
    // The place a child id names from here (CHILDID_SELF for this one): CO_E_OBJNOTCONNECTED
    // once the window is gone, E_INVALIDARG for an id that names nothing.
    HRESULT resolve(const VARIANT& childId, BoardPlace& place) const;
    // A number the tree tells of a place this object knows.
    HRESULT numberAnswer(const VARIANT& childId, long (BoardTree::*property)(BoardPlace) const,
                         VARIANT* number) const;
    // A text the tree tells of a place this object knows; S_FALSE where it is empty.
    HRESULT textOf(const VARIANT& childId, std::wstring (BoardTree::*property)(BoardPlace) const,
                   BSTR* text) const;
    // An answer of no text for a place this object knows.
    HRESULT noText(const VARIANT& childId, BSTR* text) const;
    // Where an answer is another place: a new object for it, or CHILDID_SELF for this one.
    void answer(BoardPlace place, VARIANT* result);
    IDispatch* objectFor(BoardPlace place);

    std::atomic<ULONG> references_{1};
    BoardConnection& connection_;
    const BoardPlace place_;
};
