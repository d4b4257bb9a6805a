// Label painting with GDI.
#include "shell/win32/label_painter.h"

#include <algorithm>

#include "shell/win32/wide_text.h"

namespace {

int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool familyInstalled(const std::wstring& family) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    if (family.size() >= LF_FACESIZE) {
        return false;
    }
    family.copy(query.lfFaceName, family.size());
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

RECT deviceRect(const Label& label, const DisplayScale& scale) {
    const int left = scale.toDevice(label.left);
    const int top = scale.toDevice(label.top);
    return {left, top, left + scale.toDevice(label.width), top + scale.toDevice(label.height)};
}

LabelPainter::~LabelPainter() {
    forgetFonts();
}

void LabelPainter::forgetFonts() {
    for (auto& [key, font] : fonts_) {
        DeleteObject(font);
    }
    fonts_.clear();
}

std::wstring LabelPainter::installedFamily(const FontForm& font) {
    for (const std::string& family : font.families) {
        std::wstring wide = wideText(family);
        if (familyInstalled(wide)) {
            return wide;
        }
    }
    return font.families.empty() ? std::wstring() : wideText(font.families.front());
}

HFONT LabelPainter::fontFor(const Label& label, const DisplayScale& scale) {
    const FontForm* form = label.form->font ? &*label.form->font : nullptr;
    if (form == nullptr) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    const auto key = std::make_pair(label.form.get(), scale.dpi());
    if (auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second;
    }
    LOGFONTW font{};
    // A negative height asks for the characters' height, not the cell's.
    font.lfHeight = -scale.toDevice(form->pixelHeight);
    font.lfWeight = form->weight;
    font.lfItalic = form->italic ? TRUE : FALSE;
    font.lfUnderline = form->underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring family = installedFamily(*form);
    family.copy(font.lfFaceName, std::min<std::size_t>(family.size(), LF_FACESIZE - 1));
    HFONT made = CreateFontIndirectW(&font);
    if (made == nullptr) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    fonts_[key] = made;
    return made;
}

void LabelPainter::paint(HDC dc, const Label& label, const DisplayScale& scale) {
    RECT area = deviceRect(label, scale);
    HBRUSH brush = CreateSolidBrush(label.background);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    if (label.caption.empty()) {
        return;
    }
    HGDIOBJ previousFont = SelectObject(dc, fontFor(label, scale));
    SetTextColor(dc, label.form->textColour);
    SetBkMode(dc, TRANSPARENT);
    const UINT layout = label.form->centred ? DT_CENTER | DT_VCENTER | DT_SINGLELINE
                                            : DT_LEFT | DT_TOP | DT_WORDBREAK;
    DrawTextW(dc, label.caption.c_str(), static_cast<int>(label.caption.size()), &area,
              layout | DT_NOPREFIX);
    SelectObject(dc, previousFont);
}
