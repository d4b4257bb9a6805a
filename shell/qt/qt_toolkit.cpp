// The toolkit on Qt 6 Widgets.
#include "shell/qt/qt_toolkit.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "shell/board_declaration.h"
#include "shell/fatal.h"
#include "shell/geometry_steps.h"
#include "shell/qt/accessibility.h"
#include "shell/qt/announcement.h"
#include "shell/qt/board_cells.h"
#include "shell/qt/game_window.h"
#include "shell/qt/label_builder.h"
#include "shell/qt/platform_capabilities.h"
#include "shell/qt/qt_messages.h"
#include "shell/qt/tile_label.h"
#include "shell/qt/translation.h"
#include "shell/qt/window_icon.h"
#include "shell/qt/x11_display.h"
#include "shell/qt/x11_keymap.h"
#include "shell/round_rect.h"

namespace {

// Never destroyed: a worker may still be leaving it while the process ends.
ThreadGate& processThreadGate() {
    static ThreadGate* const gate = new ThreadGate;
    return *gate;
}

void applyOpacity(GameWindow* window, int alpha) {
    window->setOpacityLevel(alpha / 255.0);
    // Sent at once, without dispatching events: a handler never runs inside a fade step.
    flushDisplay();
}

}  // namespace

QtToolkit::QtToolkit(int& argc, char** argv) : threadGate_(processThreadGate()) {
    quietenQtMessages();
    installAccessibility();
    application_ = std::make_unique<QApplication>(argc, argv);
    application_->setQuitOnLastWindowClosed(true);
    // The executable and the window tests embed the icon; other test binaries have none.
    if (const QIcon icon = embeddedWindowIcon(); !icon.isNull()) {
        QApplication::setWindowIcon(icon);
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.ulvreth.Ulvreth2048"));
    installTranslation();
    enableDetectableAutoRepeat();
    keymap_ = std::make_unique<X11Keymap>();
    geometrySteps_.emplace(platformPacesRepaints() ? GeometrySteps::Platform::PacesRepaints
                                                   : GeometrySteps::Platform::WaitsForWindowManager,
                           std::chrono::steady_clock::now);
}

QtToolkit::~QtToolkit() {
    if (endingInHandler_) {
        // Destroyed by exit() beneath the handler that ended the program (an owner with static
        // storage): the application's frames are still live, so the process's end takes it.
        static_cast<void>(application_.release());
        return;
    }
    windows_.clear();
    application_.reset();
}

int QtToolkit::run(int (*entry)()) {
    const int code = entry();
    endRun();
    for (auto& [id, entry] : windows_) {
        delete entry.window;
    }
    windows_.clear();
    windowsByHandle_.clear();
    application_.reset();
    return code;
}

void QtToolkit::endRun() {
    // No worker runs while the exit routines free what workers might reach.
    threadGate_.close();
    exitRoutines_.runAll();
}

void QtToolkit::endProgram(int exitCode) {
    endingInHandler_ = true;
    // Called from an event handler, beneath frames of the window that received the event and of
    // the application, which are never returned to: nothing is destroyed, the process's end
    // takes the windows with it.
    endRun();
    const GeometrySteps::Decision last = geometrySteps_->last();
    for (const auto& [id, entry] : windows_) {
        if (last.repaint && entry.window != nullptr && entry.window->isVisible()) {
            entry.window->repaint();
        }
    }
    flushDisplay();
    // A window manager that lagged behind the last geometry written still shows it.
    for (const auto& [id, entry] : windows_) {
        if (last.waitMs > 0 && entry.window != nullptr && entry.window->isVisible()) {
            waitForWindowGeometry(*entry.window, last.waitMs);
        }
    }
    std::fflush(nullptr);
    std::exit(exitCode);
}

TileRef QtToolkit::loadWindow(const WindowForm& form) {
    WindowEntry& entry = windows_[form.id];
    entry.window = new GameWindow(form, *keymap_);
    GameWindow& window = *entry.window;
    // Set only where the style's window colour differs: a palette of its own would be resolved
    // anew for every label made in the window.
    if (window.palette().color(QPalette::Window) != buttonFace()) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, buttonFace());
        window.setPalette(palette);
    }
    // The main window's creation handler places it again before it first shows, so there its
    // place at creation is never seen; it stands for a form whose handler leaves the place be.
    if (form.centredAtCreation) {
        window.move(screenLeft() + (screenWidth() - form.width) / 2,
                    screenTop() + (screenHeight() - form.height) / 2);
    } else {
        window.move(form.left, form.top);
    }
    // The form lists the top of the stacking order first; later siblings stack higher.
    for (auto control = form.controls.rbegin(); control != form.controls.rend(); ++control) {
        entry.labels[control->id] =
            buildLabel(window, std::make_shared<const ControlForm>(*control));
        entry.nextControlId = std::max(entry.nextControlId, control->id + 1);
    }
    QObject::connect(
        &window, &GameWindow::opacityPosted, &window,
        [target = &window](int alpha) { applyOpacity(target, alpha); }, Qt::QueuedConnection);
    if (form.onCreated != nullptr) {
        form.onCreated();
    }
    if (form.onNarratePresent != nullptr) {
        Announcement::of(window).narratePresentWith(
            [narrate = form.onNarratePresent] { return QString::fromStdString(narrate()); });
    }
    withdrawSyncRequest(window);
    window.show();
    raiseWindow(window);
    // Without a window manager nobody else gives the window the keyboard.
    window.activateWindow();
    return {form.id, 0};
}

void QtToolkit::runEventLoop() {
    application_->exec();
}

QWidget* QtToolkit::widget(TileRef control) const {
    auto window = windows_.find(control.window);
    if (window == windows_.end()) {
        return nullptr;
    }
    if (control.control == 0) {
        return window->second.window;
    }
    auto found = window->second.labels.find(control.control);
    return found == window->second.labels.end() ? nullptr : found->second;
}

QWidget& QtToolkit::resolve(TileRef control) const {
    QWidget* found = widget(control);
    if (found == nullptr) {
        fatalError("no control " + tileRefText(control));
    }
    return *found;
}

TileLabel& QtToolkit::label(TileRef control) const {
    auto* found = qobject_cast<TileLabel*>(&resolve(control));
    if (found == nullptr) {
        fatalError("control " + tileRefText(control) + " is not a label");
    }
    return *found;
}

GameWindow& QtToolkit::windowOf(NativeHandle handle) const {
    auto found = windowsByHandle_.find(handle);
    if (found == windowsByHandle_.end()) {
        fatalError("no window with native handle " + std::to_string(handle));
    }
    return *found->second;
}

QRect QtToolkit::geometryOf(TileRef control) const {
    QWidget& target = resolve(control);
    auto* window = qobject_cast<GameWindow*>(&target);
    return window != nullptr ? window->placed() : target.geometry();
}

int QtToolkit::left(TileRef control) {
    return geometryOf(control).x();
}
int QtToolkit::top(TileRef control) {
    return geometryOf(control).y();
}
int QtToolkit::width(TileRef control) {
    return geometryOf(control).width();
}
int QtToolkit::height(TileRef control) {
    return geometryOf(control).height();
}

void QtToolkit::setLeft(TileRef control, int value) {
    move(control, value, top(control));
}

void QtToolkit::setTop(TileRef control, int value) {
    move(control, left(control), value);
}

void QtToolkit::setWidth(TileRef control, int value) {
    resize(control, value, height(control));
}

void QtToolkit::setHeight(TileRef control, int value) {
    resize(control, width(control), value);
}

void QtToolkit::move(TileRef control, int left, int top) {
    QWidget& target = resolve(control);
    if (auto* window = qobject_cast<GameWindow*>(&target)) {
        window->moveTo({left, top});
    } else {
        target.move(left, top);
    }
    showGeometryNow(control);
}

void QtToolkit::resize(TileRef control, int width, int height) {
    QWidget& target = resolve(control);
    if (auto* window = qobject_cast<GameWindow*>(&target)) {
        if (!window->resizeTo({width, height})) {
            return;
        }
    } else {
        target.resize(width, height);
    }
    showGeometryNow(control);
}

void QtToolkit::showGeometryNow(TileRef control) {
    QWidget& target = resolve(control);
    if (control.control != 0 || !target.isVisible()) {
        return;
    }
    const GeometrySteps::Decision step = geometrySteps_->begin();
    if (step.repaint) {
        target.repaint();
    }
    // Sent now. Dispatching events here would also take in a window manager's late answers to
    // earlier size requests, and a read would then go backwards.
    flushDisplay();
    geometrySteps_->end(step.waitMs == 0 || waitForWindowGeometry(target, step.waitMs));
}

TileRef QtToolkit::clone(TileRef source) {
    TileLabel& original = label(source);
    WindowEntry& entry = windows_.at(source.window);
    TileLabel* copy = buildLabel(*entry.window, original.form(), &original);
    copy->setGeometry(original.geometry());
    copy->hide();
    copy->stackUnder(&original);
    const TileRef ref{source.window, entry.nextControlId++};
    entry.labels[ref.control] = copy;
    return ref;
}

void QtToolkit::show(TileRef control) {
    resolve(control).show();
}

void QtToolkit::setCaption(TileRef control, const std::string& text) {
    label(control).setText(QString::fromStdString(text));
}

void QtToolkit::declareBoard(TileRef window, int columns, const std::vector<TileRef>& cells) {
    GameWindow& target = static_cast<GameWindow&>(resolve({window.window, 0}));
    checkBoardDeclaration(window, columns, cells, BoardCells::of(target) != nullptr);
    QList<QLabel*> labels;
    for (TileRef cell : cells) {
        labels.append(&label(cell));
    }
    BoardCells::declare(target, columns, labels);
}

void QtToolkit::setBackgroundColour(TileRef control, ColourValue colour) {
    label(control).setBackground(toQColor(colour));
}

int QtToolkit::screenLeft() {
    return QGuiApplication::primaryScreen()->geometry().x();
}
int QtToolkit::screenTop() {
    return QGuiApplication::primaryScreen()->geometry().y();
}
int QtToolkit::screenWidth() {
    return QGuiApplication::primaryScreen()->geometry().width();
}
int QtToolkit::screenHeight() {
    return QGuiApplication::primaryScreen()->geometry().height();
}

NativeHandle QtToolkit::nativeHandle(TileRef window) {
    WindowEntry& entry = windows_.at(window.window);
    // Cached once: a window's id stays.
    if (entry.handle == 0) {
        entry.handle = static_cast<NativeHandle>(resolve({window.window, 0}).winId());
        // Written inside the gate while workers may read it; once it is closed none can.
        const auto enter = [&] { windowsByHandle_[entry.handle] = entry.window; };
        if (!threadGate_.whileOpen(enter)) {
            enter();
        }
    }
    return entry.handle;
}

void QtToolkit::setOpacity(NativeHandle handle, int alpha) {
    if (alpha < 0 || alpha > 255) {
        alpha = 255;
    }
    if (std::this_thread::get_id() == guiThread_) {
        applyOpacity(&windowOf(handle), alpha);
        return;
    }
    // Widgets belong to the GUI thread: post the change there, unless the program is ending.
    threadGate_.whileOpen([&] { emit windowOf(handle).opacityPosted(alpha); });
}

WindowRect QtToolkit::windowRect(NativeHandle handle) {
    const QRect frame = windowOf(handle).frameGeometry();
    return {frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
}

void QtToolkit::setRoundRectShape(NativeHandle handle, int right, int bottom, int cornerWidth,
                                  int cornerHeight) {
    QRegion shape;
    for (const PixelSpan& span : roundRectRegion(right, bottom, cornerWidth, cornerHeight)) {
        shape += QRect(span.left, span.top, span.width, span.height);
    }
    GameWindow& window = windowOf(handle);
    window.setShape(shape);
    window.update();
}

bool QtToolkit::assistiveTechnologyListens() {
    return QAccessible::isActive();
}

std::string QtToolkit::phrase(Phrase phrase, const std::vector<std::string>& arguments) {
    return translatedPhrase(phrase, arguments);
}

void QtToolkit::announce(TileRef window, const std::string& message) {
    Announcement::of(resolve({window.window, 0})).say(QString::fromStdString(message));
}

bool QtToolkit::askYesNo(TileRef owner, const std::string& text, const std::string& title) {
    QWidget& ownerWidget = resolve({owner.window, 0});
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, &ownerWidget);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    const bool yes = box.exec() == QMessageBox::Yes;
    // Focus would otherwise fall to the root window without a window manager.
    raiseWindow(ownerWidget);
    ownerWidget.activateWindow();
    return yes;
}

bool QtToolkit::startThread(ThreadRoutine routine) {
    return threadGate_.startDetached(routine);
}

void QtToolkit::sleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds));
}
