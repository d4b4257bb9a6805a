// Measures one run of a window program from outside, as an X client beside it, and prints the
// figures as one JSON object. It starts the program, watches its 730 × 730 top-level window with
// the DAMAGE extension (every rectangle the program draws) and PropertyNotify (its
// _NET_WM_WINDOW_OPACITY writes), reads the window's pixels to see when the first complete picture
// is there, and drives it with real X input faked through XTEST: key releases timed to the end of
// the repaint each causes (with the number of tiles shown after each), then a right-button release
// over a tile timed to the process's exit. Mode stock is for bench/stock_window: the game's first
// picture and keys, then a close request. With --letters every other four keys are the places of
// A, D, W and S (X keycodes 38, 40, 25, 39), by keycode whatever the layout, timed apart from
// the arrows of the same run.
// CPU time and threads come from /proc, peak memory from the child's rusage.
//
//   window_probe --mode game|stock|bare [--moves N] [--idle-seconds S] [--quiet-ms Q] [--letters]
//   -- PROGRAM [ARG...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Declared so posix_spawn can pass the probe's own environment, DISPLAY included, to the child
// unchanged.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The size by which the program's top-level window is recognised among the windows created under
// the root, and the width of every pixel row read.
constexpr int kWindowSize = 730;
// Colours are compared as 0xRRGGBB, the low 24 bits of each 32-bit pixel read from the window; a
// backdrop other than this one makes pictureComplete fail on every check.
constexpr std::uint32_t kBackdrop = 0xc2b8a9;   // 194, 184, 169
constexpr std::uint32_t kEmptyTile = 0xccc0b2;  // 204, 192, 178
// A fresh board shows exactly two numbered tiles, each a 2 or a 4, so these two colours and the
// empty one are all the first-picture check has to recognise.
constexpr std::uint32_t kTwoTile = 0xeee4da;    // 238, 228, 218
constexpr std::uint32_t kFourTile = 0xece0c8;   // 236, 224, 200
// Left and top edges of the five tile columns and rows: 26, then steps of 138 (a 128-pixel tile
// plus a 10-pixel gap), so the first gap spans 154 to 163 and kGapProbe falls inside it.
constexpr int kTileStarts[] = {26, 164, 302, 440, 578};
constexpr int kTileSize = 128;
// Inside a tile, clear of its centred caption.
constexpr int kTileProbeInset = 6;
// Between the first two columns and rows of tiles.
constexpr int kGapProbe = 158;

// Keysyms, not keycodes: keycodes() finds them in the server's keyboard mapping, whatever keycode
// the layout gives the arrows.
constexpr std::uint32_t kKeysymLeft = 0xff51;
constexpr std::uint32_t kKeysymUp = 0xff52;
constexpr std::uint32_t kKeysymRight = 0xff53;
constexpr std::uint32_t kKeysymDown = 0xff54;
// The places of A, D, W and S (evdev code + 8): left, right, up, down, as the arrows are taken.
constexpr xcb_keycode_t kLetterPlaces[] = {38, 40, 25, 39};

// Mode game leaves game true and stock false, stock sets both true, and bare sets both false, so
// stock mode also checks the tiles of the first picture.
struct Options {
    bool game = true;    // a board of tiles
    bool stock = false;  // ... with no fade-in, idle time or collapse
    // Moves are driven in the order Left, Right, Up, Down, repeated; 0 skips the key phase in game
    // mode.
    int moves = 200;
    // 0 or less skips the idle phase.
    double idleSeconds = 10.0;
    // After a key release, damage is awaited until this many ms pass without another damage event;
    // the last one seen marks the end of the repaint.
    double quietMs = 10.0;
    bool letters = false;
    std::vector<std::string> command;
};

// Throwing means every error unwinds to main, which prints the JSON gathered so far with an error
// entry; the Probe destructor then kills a child that was never reaped.
[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

// Options are read up to "--"; everything after it is the command, whose first word is used as a
// path. A missing "--" leaves the command empty and fails; a non-number after --moves,
// --idle-seconds or --quiet-ms throws from stoi or stod, which main also reports.
Options parseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument as this option's value, moving i past it so the loop does not
        // read it as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                fail("missing value after " + arg);
            }
            return argv[++i];
        };
        if (arg == "--") {
            // Steps past "--" itself, so the command starts at the next argument.
            ++i;
            break;
        }
        if (arg == "--mode") {
            const std::string mode = value();
            if (mode != "game" && mode != "stock" && mode != "bare") {
                fail("--mode is game, stock or bare");
            }
            options.game = mode != "bare";
            options.stock = mode == "stock";
        } else if (arg == "--moves") {
            options.moves = std::stoi(value());
        } else if (arg == "--idle-seconds") {
            options.idleSeconds = std::stod(value());
        } else if (arg == "--quiet-ms") {
            options.quietMs = std::stod(value());
        } else if (arg == "--letters") {
            options.letters = true;
        } else {
            fail("unknown option " + arg);
        }
    }
    for (; i < argc; ++i) {
        options.command.emplace_back(argv[i]);
    }
    if (options.command.empty()) {
        fail("no program given after --");
    }
    return options;
}

// A tiny JSON writer: keys in the order written.
class Json {
public:
    // Numbers are written with four decimals, such as 12.5 as 12.5000.
    void number(const std::string& key, double value) { add(key, format(value)); }
    void integer(const std::string& key, long long value) { add(key, std::to_string(value)); }
    void boolean(const std::string& key, bool value) { add(key, value ? "true" : "false"); }
    void text(const std::string& key, const std::string& value) {
        std::string quoted = "\"";
        for (char c : value) {
            if (c == '"' || c == '\\') {
                quoted += '\\';
                quoted += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                quoted += ' ';
            } else {
                quoted += c;
            }
        }
        add(key, quoted + "\"");
    }
    void numbers(const std::string& key, const std::vector<double>& values) {
        std::string list = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            list += i == 0 ? "" : ",";
            list += format(values[i]);
        }
        add(key, list + "]");
    }
    // Keys are not checked for repeats, so writing one key twice puts it in the object twice.
    std::string str() const { return "{" + body_ + "}"; }

private:
    static std::string format(double value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.4f", value);
        return buffer;
    }
    // The first pair opens with a quote and later ones with a comma, so integer("a", 1) then
    // boolean("b", true) gives {"a":1,"b":true}. Keys are not escaped and must be plain text.
    void add(const std::string& key, const std::string& value) {
        body_ += body_.empty() ? "\"" : ",\"";
        body_ += key;
        body_ += "\":";
        body_ += value;
    }
    std::string body_;
};

// xcb hands back replies allocated with malloc, which the caller frees with std::free; a null
// reply makes an empty pointer, whose deleter is never called.
template <typename T>
using XcbPtr = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XcbPtr<T> own(T* pointer) {
    return XcbPtr<T>(pointer, &std::free);
}

// One X event with the time it was taken off the connection.
struct Event {
    XcbPtr<xcb_generic_event_t> raw{nullptr, &std::free};
    double at = 0;  // ms since the program was started
    // Masks off the high bit that marks events delivered by SendEvent, so synthetic events match
    // the same type codes.
    std::uint8_t type() const { return raw->response_type & 0x7f; }
};

// Drives one run: it owns the X connection, the child process and its pidfd, and all the state
// that note() keeps up to date as events arrive.
class Probe {
public:
    explicit Probe(Options options) : options_(std::move(options)) {}
    // A child that was started but never reaped, as after any failure, is killed and waited for,
    // so no process outlives the probe.
    ~Probe() {
        if (child_ > 0 && !reaped_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (pidfd_ >= 0) {
            ::close(pidfd_);
        }
        if (connection_ != nullptr) {
            xcb_disconnect(connection_);
        }
    }

    // connect comes before startChild so the substructure watch on the root is in force before the
    // program can create its window; otherwise its CreateNotify could be missed and no window
    // adopted. Stock mode times keys and then closes the window, game mode watches the fade, the
    // idle time and the keys and then ends with the right click, and bare mode only closes; reap
    // always comes last.
    void run() {
        connect();
        startChild();
        waitForFirstPaint();
        if (options_.stock) {
            measureKeys();
            settleAndClose();
        } else if (options_.game) {
            watchFadeIn();
            if (options_.idleSeconds > 0) {
                measureIdle();
            }
            if (options_.moves > 0) {
                measureKeys();
            }
            collapse();
        } else {
            settleAndClose();
        }
        reap();
    }

    Json& json() { return json_; }

private:
    // All times are ms since start_, which startChild resets just before spawning, so every figure
    // counts from the program's launch.
    double now() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

    // A null display name makes xcb use $DISPLAY. Each version query yields no reply when the
    // server lacks the extension, which is how both are checked.
    void connect() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            fail("cannot open the X display");
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

        auto damage = own(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        if (!damage) {
            fail("the X server has no DAMAGE extension");
        }
        // Extension event codes are assigned by the server, so damage notifies are recognised as
        // this base plus XCB_DAMAGE_NOTIFY.
        damageEventBase_ = xcb_get_extension_data(connection_, &xcb_damage_id)->first_event;
        auto test = own(xcb_test_get_version_reply(
            connection_, xcb_test_get_version(connection_, 2, 2), nullptr));
        if (!test) {
            fail("the X server has no XTEST extension");
        }
        opacityAtom_ = atom("_NET_WM_WINDOW_OPACITY");
        protocolsAtom_ = atom("WM_PROTOCOLS");
        deleteAtom_ = atom("WM_DELETE_WINDOW");

        // Substructure notify on the root brings CreateNotify, MapNotify and UnmapNotify for every
        // top-level window, which is how the program's window and any prompt are found.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // The round trip makes sure the server has applied the mask before the child starts.
        sync();
    }

    xcb_atom_t atom(const char* name) {
        auto reply = own(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
        if (!reply) {
            fail(std::string("cannot intern ") + name);
        }
        return reply->atom;
    }

    // GetInputFocus serves only as a round trip: once its reply is back, every earlier request has
    // been processed; the reply itself is freed unread.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // argv points into options_.command, whose strings live as long as the Probe. posix_spawn does
    // no PATH search, so the first word must be a path to the program.
    void startChild() {
        std::vector<char*> argv;
        for (std::string& arg : options_.command) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        start_ = Clock::now();
        const int error = posix_spawn(&child_, argv[0], nullptr, nullptr, argv.data(), environ);
        if (error != 0) {
            // Zeroed so the destructor does not kill a pid that was never started.
            child_ = 0;
            fail("cannot start " + options_.command[0] + ": " + std::strerror(error));
        }
        // The pidfd turns readable when the child exits, which lets poll wake on the exit as well
        // as on X input.
        pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, child_, 0));
        if (pidfd_ < 0) {
            fail("pidfd_open failed");
        }
    }

    // The next X event, or none once `deadline` (ms since start) has passed; none at once when
    // the program has ended, which is an error unless its end is awaited.
    std::optional<Event> nextEvent(double deadline) {
        // Events already queued are returned before the deadline or the child's end is looked at,
        // so a backlog is always drained in full.
        for (;;) {
            if (auto* raw = xcb_poll_for_event(connection_)) {
                Event event;
                event.raw.reset(raw);
                event.at = now();
                return event;
            }
            if (xcb_connection_has_error(connection_) != 0) {
                fail("lost the X connection");
            }
            if (childGone_) {
                if (!exitAwaited_) {
                    fail("the program ended early");
                }
                return std::nullopt;
            }
            const double left = deadline - now();
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0},
                             {pidfd_, POLLIN, 0}};
            ::poll(fds, 2, static_cast<int>(std::min(left, 1000.0)) + 1);
            // Only recorded here; the next pass still returns any queued events before reporting
            // the end.
            if ((fds[1].revents & POLLIN) != 0) {
                childGone_ = true;
                childGoneAt_ = now();
            }
        }
    }

    // Bookkeeping common to every phase; true for a damage notify of the watched window.
    bool note(const Event& event) {
        const std::uint8_t type = event.type();
        // With raw-rectangle reporting, every rectangle the program draws arrives as its own
        // notify.
        if (type == damageEventBase_ + XCB_DAMAGE_NOTIFY) {
            auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event.raw.get());
            return damage->drawable == window_;
        }
        if (type == XCB_PROPERTY_NOTIFY) {
            auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event.raw.get());
            // Each opacity write is kept with its time and 16-bit sequence number; lastOpacity_ is
            // read by a round trip, so it holds the value at reading time, which may already be a
            // later write's.
            if (property->window == window_ && property->atom == opacityAtom_) {
                opacityWrites_.push_back(event.at);
                opacitySequences_.push_back(property->sequence);
                lastOpacity_ = readOpacity();
            }
            return false;
        }
        // Once the window is adopted, any other top-level window mapped is taken as a prompt; only
        // the latest one is remembered.
        if (type == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.raw.get());
            if (map->window == window_) {
                mapped_ = true;
                mappedAt_ = event.at;
            } else if (map->event == root_ && window_ != 0) {
                promptWindow_ = map->window;
            }
            return false;
        }
        if (type == XCB_UNMAP_NOTIFY) {
            auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event.raw.get());
            if (unmap->window == promptWindow_) {
                promptWindow_ = 0;
            }
            return false;
        }
        // Before adoption, the first window created directly under the root at 730 × 730 is taken
        // as the program's.
        if (type == XCB_CREATE_NOTIFY && window_ == 0) {
            auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event.raw.get());
            if (create->parent == root_ && create->width == kWindowSize &&
                create->height == kWindowSize) {
                adopt(create->window, event.at);
            }
        }
        return false;
    }

    // One 32-bit CARDINAL; none when the property is absent or shorter than four bytes.
    std::optional<std::uint32_t> readOpacity() {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, window_, opacityAtom_, XCB_ATOM_CARDINAL, 0, 1);
        auto reply = own(xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
        return value;
    }

    void adopt(xcb_window_t window, double at) {
        window_ = window;
        createdAt_ = at;
        // Property change events for this window go to this client only, leaving the program's own
        // event masks as they are.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &mask);
        damage_ = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage_, window_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // The first opacity write may come before this client could ask to hear of it: a value
        // already there when asked, and not announced before the question, counts as one write
        // seen at creation.
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, window_, opacityAtom_, XCB_ATOM_CARDINAL, 0, 1);
        auto reply = own(xcb_get_property_reply(connection_, cookie, nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) >= 4) {
            bool announced = false;
            // A notify counts as before the question when its sequence precedes the GetProperty
            // request's, compared as a wrapping 16-bit difference: 0xfffe against 0x0001 gives
            // 0xfffd, which is -3 as int16, so it is earlier.
            for (std::uint16_t sequence : opacitySequences_) {
                announced = announced ||
                            static_cast<std::int16_t>(sequence - (cookie.sequence & 0xffff)) < 0;
            }
            if (!announced) {
                // Put first, with the creation time, so the writes stay in time order.
                opacityWrites_.insert(opacityWrites_.begin(), at);
                firstWriteBeforeWatch_ = true;
            }
        }
    }

    // A pending read of one row of the window.
    struct Strip {
        // Row of the window being read.
        int y;
        xcb_get_image_cookie_t cookie;
    };

    // Pixels of whole rows of the window, as 0xRRGGBB; empty rows where a read failed.
    std::vector<std::vector<std::uint32_t>> rowsOfPixels(const std::vector<int>& rows) {
        // Every request is sent before any reply is awaited, so all the rows cost about one round
        // trip; the results come back in the order of `rows`.
        std::vector<Strip> strips;
        for (int y : rows) {
            strips.push_back({y, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0,
                                               static_cast<std::int16_t>(y), kWindowSize, 1, ~0u)});
        }
        std::vector<std::vector<std::uint32_t>> pixels;
        for (Strip& strip : strips) {
            auto reply = own(xcb_get_image_reply(connection_, strip.cookie, nullptr));
            // Pixels are taken as four bytes each, as at depth 24 or 32; a shorter reply, or a
            // failed read of a window not viewable, gives an empty row.
            if (!reply || xcb_get_image_data_length(reply.get()) < kWindowSize * 4) {
                pixels.emplace_back();
                continue;
            }
            const std::uint8_t* data = xcb_get_image_data(reply.get());
            std::vector<std::uint32_t> row(kWindowSize);
            for (int x = 0; x < kWindowSize; ++x) {
                std::uint32_t value = 0;
                std::memcpy(&value, data + 4 * x, 4);
                row[x] = value & 0xffffff;
            }
            pixels.push_back(std::move(row));
        }
        return pixels;
    }

    // Tiles not showing the empty colour.
    int tilesShown() {
        // One row per tile row, six pixels below its top edge, sampled six pixels in from each
        // column's left edge: 25 samples, clear of the centred captions.
        std::vector<int> rows;
        for (int start : kTileStarts) {
            rows.push_back(start + kTileProbeInset);
        }
        int shown = 0;
        for (const auto& row : rowsOfPixels(rows)) {
            for (int start : kTileStarts) {
                // A failed row counts none of its five tiles as shown.
                shown += !row.empty() && row[start + kTileProbeInset] != kEmptyTile ? 1 : 0;
            }
        }
        return shown;
    }

    bool pictureComplete() {
        // Row 10 lies above the first tile row, and row 158 lies in the gap between the first two
        // tile rows.
        std::vector<int> rows = {10, kGapProbe};
        if (options_.game) {
            for (int start : kTileStarts) {
                rows.push_back(start + kTileProbeInset);
            }
        }
        const std::vector<std::vector<std::uint32_t>> pixels = rowsOfPixels(rows);
        for (const auto& row : pixels) {
            if (row.empty()) {
                return false;
            }
        }
        // Backdrop: near the top edge, and in the gaps between the first tiles.
        if (pixels[0][365] != kBackdrop || pixels[1][90] != kBackdrop ||
            pixels[1][kGapProbe] != kBackdrop) {
            return false;
        }
        if (!options_.game) {
            // The bare window has no tiles; its backdrop must reach the right side as well.
            return pixels[1][700] == kBackdrop;
        }
        int empty = 0;
        int numbered = 0;
        for (int row = 0; row < 5; ++row) {
            for (int start : kTileStarts) {
                const std::uint32_t colour = pixels[2 + row][start + kTileProbeInset];
                empty += colour == kEmptyTile;
                numbered += colour == kTwoTile || colour == kFourTile;
            }
            // Column 158 lies in the gap between the first two columns, so each tile row must show
            // backdrop there too.
            if (pixels[2 + row][kGapProbe] != kBackdrop) {
                return false;
            }
        }
        // Only a fresh board passes: 23 empty tiles and two showing a 2 or a 4.
        return empty == 23 && numbered == 2;
    }

    void waitForFirstPaint() {
        // An absolute limit, 30 s after launch, covering both the mapping and the painting.
        const double deadline = 30000;
        while (!mapped_) {
            auto event = nextEvent(deadline);
            if (!event) {
                fail(window_ == 0 ? "no 730 × 730 window appeared" : "the window was not mapped");
            }
            note(*event);
        }
        double lastDamage = -1;
        // Checked once at mapping, in case the picture was already complete then; completeAt is
        // then the time of this check.
        bool complete = pictureComplete();
        double completeAt = now();
        while (!complete) {
            auto event = nextEvent(deadline);
            if (!event) {
                fail("the window never showed its complete picture");
            }
            // Only the watched window's damage prompts a new look at the pixels.
            if (!note(*event)) {
                continue;
            }
            lastDamage = event->at;
            if (firstDamage_ < 0) {
                firstDamage_ = event->at;
            }
            // Take in the rest of this burst before looking at the pixels.
            while (auto more = nextEvent(now())) {
                if (note(*more)) {
                    lastDamage = more->at;
                }
            }
            complete = pictureComplete();
            // Start-up ends at the last damage of the burst that completed the picture, not when
            // the check finished.
            completeAt = lastDamage;
        }
        json_.number("created_ms", createdAt_);
        json_.number("mapped_ms", mappedAt_);
        json_.number("first_damage_ms", firstDamage_);
        json_.number("startup_ms", completeAt);
        // User and system time of all its threads so far, counted by the kernel in clock ticks.
        json_.number("cpu_to_paint_ms", cpuTicks() * 1000.0 / ::sysconf(_SC_CLK_TCK));
    }

    // Entries of /proc/<pid>/task, one per thread; 0 when the directory cannot be read.
    int threadCount() const {
        int count = 0;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(
                 "/proc/" + std::to_string(child_) + "/task", error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            ++count;
        }
        return count;
    }

    long long cpuTicks() const {
        std::ifstream file("/proc/" + std::to_string(child_) + "/stat");
        std::string line;
        std::getline(file, line);
        // The command name in parentheses may itself contain spaces or a ")", so the fields are
        // found after the last one; close + 2 skips ") ".
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            fail("cannot read the child's CPU time");
        }
        std::istringstream fields(line.substr(close + 2));
        std::vector<std::string> rest;
        std::string field;
        while (fields >> field) {
            rest.push_back(field);
        }
        // utime and stime are fields 14 and 15; the text after ")" starts at field 3.
        return std::stoll(rest.at(11)) + std::stoll(rest.at(12));
    }

    void watchFadeIn() {
        // Over when the window is opaque and no write has followed for a while.
        const double settle = 300;
        const double deadline = now() + 10000;
        for (;;) {
            const double lastWrite = opacityWrites_.empty() ? now() : opacityWrites_.back();
            const bool opaque = lastOpacity_ && *lastOpacity_ == 0xffffffffu;
            // Until the window is opaque, the wait runs to the overall deadline; once it is
            // opaque, it ends 300 ms after the last write. Non-opacity events only restart the
            // wait and never extend it, and a fade that never reaches full opacity stops after 10
            // s with fade_ends_opaque false.
            const double until = opaque ? lastWrite + settle : deadline;
            auto event = nextEvent(std::min(until, deadline));
            if (event) {
                note(*event);
                continue;
            }
            if (opaque || now() >= deadline) {
                break;
            }
        }
        json_.integer("fade_writes", static_cast<long long>(opacityWrites_.size()));
        json_.boolean("fade_first_write_before_watch", firstWriteBeforeWatch_);
        if (!opacityWrites_.empty()) {
            json_.number("fade_first_ms", opacityWrites_.front());
            json_.number("fade_last_ms", opacityWrites_.back());
            json_.number("fade_span_ms", opacityWrites_.back() - opacityWrites_.front());
        }
        json_.boolean("fade_ends_opaque", lastOpacity_ && *lastOpacity_ == 0xffffffffu);
    }

    void measureIdle() {
        // Taken as the idle time starts, so this is the count right after the fade.
        const int threadsBefore = threadCount();
        const long long ticksBefore = cpuTicks();
        const double from = now();
        const std::size_t writesBefore = opacityWrites_.size();
        int damageEvents = 0;
        // Every event up to the end of the idle time is taken in; only the window's damage is
        // counted.
        while (auto event = nextEvent(from + options_.idleSeconds * 1000)) {
            damageEvents += note(*event) ? 1 : 0;
        }
        json_.number("idle_seconds", (now() - from) / 1000);
        json_.integer("idle_cpu_ticks", cpuTicks() - ticksBefore);
        json_.integer("idle_damage_events", damageEvents);
        json_.integer("idle_opacity_writes",
                      static_cast<long long>(opacityWrites_.size() - writesBefore));
        json_.integer("threads_after_fade", threadsBefore);
        json_.integer("threads_after_idle", threadCount());
        json_.integer("clock_ticks_per_second", ::sysconf(_SC_CLK_TCK));
    }

    std::vector<xcb_keycode_t> keycodes(const std::vector<std::uint32_t>& keysyms) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        // The whole mapping is read in one request, and each keysym goes to the first keycode
        // carrying it in any column; 0 means not found, as X keycodes start at 8 or above.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto reply = own(xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                     static_cast<std::uint8_t>(count)),
            nullptr));
        if (!reply) {
            fail("cannot read the keyboard mapping");
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        const int perCode = reply->keysyms_per_keycode;
        std::vector<xcb_keycode_t> codes;
        for (std::uint32_t wanted : keysyms) {
            xcb_keycode_t found = 0;
            for (int code = 0; code < count && found == 0; ++code) {
                for (int column = 0; column < perCode; ++column) {
                    if (syms[code * perCode + column] == wanted) {
                        found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
                        break;
                    }
                }
            }
            if (found == 0) {
                fail("no keycode for an arrow key");
            }
            codes.push_back(found);
        }
        return codes;
    }

    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0) {
        // detail is the keycode or button; x and y matter only for motion, which is absolute on
        // the root window.
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, x, y, 0);
    }

    // Drains events until `ms` of silence from the window's pixels, or the deadline.
    void quiet(double ms, double deadline) {
        // Ends once `ms` pass with no damage of the window since the last one, or since the call;
        // other events do not extend the wait.
        double last = now();
        while (now() < deadline) {
            auto event = nextEvent(std::min(last + ms, deadline));
            if (!event) {
                return;
            }
            if (note(*event)) {
                last = event->at;
            }
        }
    }

    void focusWindow() {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        // The round trip puts the focus in force before any key is faked.
        sync();
    }

    // A prompt came up: Return answers it with its default button, then the game gets the
    // keyboard back.
    void answerPrompt(xcb_keycode_t returnKey) {
        ++prompts_;
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, promptWindow_,
                            XCB_CURRENT_TIME);
        // Gives the prompt up to half a second to draw before Return is faked.
        quiet(50, now() + 500);
        fake(XCB_KEY_PRESS, returnKey);
        fake(XCB_KEY_RELEASE, returnKey);
        xcb_flush(connection_);
        const double deadline = now() + 5000;
        // The prompt's unmap, seen by note, clears promptWindow_.
        while (promptWindow_ != 0) {
            auto event = nextEvent(deadline);
            if (!event) {
                fail("a prompt did not go away");
            }
            note(*event);
        }
        focusWindow();
        quiet(50, now() + 1000);
    }

    void measureKeys() {
        const std::vector<xcb_keycode_t> arrows =
            keycodes({kKeysymLeft, kKeysymRight, kKeysymUp, kKeysymDown});
        // 0xff0d is the Return keysym.
        const xcb_keycode_t returnKey = keycodes({0xff0d}).front();
        focusWindow();
        quiet(50, now() + 1000);

        std::vector<double> latencies;
        std::vector<double> letterLatencies;
        std::vector<double> tiles;
        std::vector<double> damagedPixels;
        int withoutRepaint = 0;
        for (int move = 0; move < options_.moves; ++move) {
            // Left, Right, Up, Down; with letters, every other four are A, D, W, S.
            const bool letter = options_.letters && (move / 4) % 2 == 1;
            const int direction = move % 4;
            const xcb_keycode_t key = letter ? kLetterPlaces[direction] : arrows[direction];
            fake(XCB_KEY_PRESS, key);
            xcb_flush(connection_);
            // Effects of the press settle first, so only the release's repaint is timed.
            quiet(3, now() + 100);
            fake(XCB_KEY_RELEASE, key);
            const double sent = now();
            xcb_flush(connection_);
            double last = -1;
            // The first damage must come within 500 ms; each damage then moves the deadline to
            // quietMs after itself.
            double deadline = sent + 500;
            double pixels = 0;
            while (auto event = nextEvent(deadline)) {
                if (note(*event)) {
                    const auto* damage =
                        reinterpret_cast<xcb_damage_notify_event_t*>(event->raw.get());
                    // Rectangle areas are summed as reported, so pixels drawn twice count twice.
                    pixels += static_cast<double>(damage->area.width) * damage->area.height;
                    last = event->at;
                    deadline = last + options_.quietMs;
                }
                if (promptWindow_ != 0) {
                    break;
                }
            }
            // A move that raised a prompt goes into no list.
            if (promptWindow_ != 0) {
                answerPrompt(returnKey);
                continue;
            }
            // No damage within 500 ms of the release: the move counts as without repaint.
            if (last < 0) {
                ++withoutRepaint;
                continue;
            }
            // Letter keys give only a latency, kept apart from the arrows.
            if (letter) {
                letterLatencies.push_back(last - sent);
                continue;
            }
            latencies.push_back(last - sent);
            // Read after the latency is taken, so it is not part of it, though it does delay the
            // next key.
            tiles.push_back(tilesShown());
            damagedPixels.push_back(pixels);
        }
        json_.numbers("key_latencies_ms", latencies);
        json_.numbers("letter_latencies_ms", letterLatencies);
        json_.numbers("key_tiles", tiles);
        json_.numbers("key_damaged_pixels", damagedPixels);
        json_.integer("moves_without_repaint", withoutRepaint);
        json_.integer("prompts_answered", prompts_);
    }

    void collapse() {
        // The window's origin on the root, since faked motion is in root coordinates.
        auto place = own(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window_, root_, 0, 0), nullptr));
        if (!place) {
            fail("cannot find the window on the screen");
        }
        // The middle of the top-left tile.
        const int x = place->dst_x + kTileStarts[0] + kTileSize / 2;
        const int y = place->dst_y + kTileStarts[0] + kTileSize / 2;
        fake(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        xcb_flush(connection_);
        quiet(20, now() + 200);
        // Button 3 is the right button.
        fake(XCB_BUTTON_PRESS, 3);
        xcb_flush(connection_);
        quiet(10, now() + 100);
        fake(XCB_BUTTON_RELEASE, 3);
        const double sent = now();
        xcb_flush(connection_);
        // Timed from the release to the moment the pidfd was seen readable.
        waitForExit(sent + 30000);
        json_.number("collapse_ms", childGoneAt_ - sent);
    }

    void settleAndClose() {
        // With no damage the wait simply runs out after 500 ms, as both limits fall at the same
        // moment.
        quiet(500, now() + 500);
        json_.integer("threads_after_paint", threadCount());
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = protocolsAtom_;
        message.data.data32[0] = deleteAtom_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask, X delivers the message to the client that created the window,
        // the program itself.
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        waitForExit(now() + 10000);
    }

    void waitForExit(double deadline) {
        // Set so nextEvent reports the child's end as no event rather than as an error.
        exitAwaited_ = true;
        while (!childGone_ && now() < deadline) {
            if (auto event = nextEvent(deadline)) {
                note(*event);
            }
        }
        if (!childGone_) {
            ::kill(child_, SIGKILL);
            fail("the program did not end");
        }
    }

    void reap() {
        int status = 0;
        rusage usage{};
        // wait4 returns the exit status together with the child's resource use.
        if (::wait4(child_, &status, 0, &usage) != child_) {
            fail("wait4 failed");
        }
        reaped_ = true;
        // -1 when the program did not exit normally, such as when killed by a signal.
        json_.integer("exit_code", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // Peak resident memory, which Linux reports in kilobytes.
        json_.integer("maxrss_kb", usage.ru_maxrss);
        json_.number("child_cpu_s",
                     static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    }

    Options options_;
    Json json_;
    // Reset in startChild; the value set at construction is only used before the launch.
    Clock::time_point start_ = Clock::now();
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t damageEventBase_ = 0;
    xcb_atom_t opacityAtom_ = 0;
    xcb_atom_t protocolsAtom_ = 0;
    xcb_atom_t deleteAtom_ = 0;
    pid_t child_ = 0;
    int pidfd_ = -1;
    bool reaped_ = false;
    bool childGone_ = false;
    bool exitAwaited_ = false;
    // When the child's exit was seen, in ms since launch; poll granularity applies.
    double childGoneAt_ = -1;

    // 0 until adopt; note relies on this to tell the program's window from a prompt.
    xcb_window_t window_ = 0;
    xcb_damage_damage_t damage_ = 0;
    double createdAt_ = -1;
    bool mapped_ = false;
    double mappedAt_ = -1;
    double firstDamage_ = -1;
    // The latest other top-level window mapped after adoption, or 0 once it is unmapped.
    xcb_window_t promptWindow_ = 0;
    int prompts_ = 0;

    // Times of opacity writes, possibly led by one taken at creation, the write that came before
    // the watch.
    std::vector<double> opacityWrites_;
    // One per seen notify only; adopt's inserted entry has no sequence, so the two lists need not
    // line up.
    std::vector<std::uint16_t> opacitySequences_;
    std::optional<std::uint32_t> lastOpacity_;
    bool firstWriteBeforeWatch_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<Probe> probe;
    try {
        // Parsing inside the try means bad options are reported as JSON too.
        probe = std::make_unique<Probe>(parseOptions(argc, argv));
        probe->run();
    } catch (const std::exception& error) {
        // The figures gathered before the failure are kept, with the error added; the probe's
        // destructor then kills an unreaped child as main returns.
        Json failure = probe ? probe->json() : Json{};
        failure.text("error", error.what());
        std::printf("%s\n", failure.str().c_str());
        return 1;
    }
    std::printf("%s\n", probe->json().str().c_str());
    return 0;
}
