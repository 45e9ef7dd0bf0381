// first_frame [--hold MS] [--title TITLE] PROGRAM [ARGS...]: starts PROGRAM under the X server
// of $DISPLAY and prints three figures, in milliseconds from its start: when a window of its
// titled "The Zevra Game" (or TITLE, the start of another program's title) became viewable
// (mapped, with every ancestor mapped), and when that window first held a pixel that is not
// black (the first picture), read twice: by the window's drawing, and by the screen's. With
// --hold it then waits MS milliseconds and prints the program's peak RSS in kB and the window's
// size then (WIDTHxHEIGHT). Then it ends the program. A watcher that listens to the X server
// sees the map as it happens, where polling a window search adds a process start to every
// look; and it looks at the window's pixels only when the server says they were drawn (its
// DAMAGE extension), where looking at a full screen every half millisecond kept the server
// copying 8 MB at a time while the program waited on it.
#include "x11_watch.hpp"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A part of the screen.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Area meet(const Area& other) const {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        return Area{left, top, std::min(x + width, other.x + other.width) - left,
                    std::min(y + height, other.y + other.height) - top};
    }
};

// The window's pixels on the screen, read through shared memory: a look at a large window costs
// the server a copy, not a transfer over its socket, so the first picture is seen at once. The
// memory is made for the whole screen, and every page of it touched, before the program starts:
// made when the window maps, the server's first copy would go into fresh pages while the
// program draws, and the look would come late by that. A window of any size is read into it.
class Grabber {
public:
    explicit Grabber(Display* display) : display_(display) {
        const Window root = DefaultRootWindow(display);
        XGetWindowAttributes(display, root, &screen_);
        XImage* whole = XShmCreateImage(
            display, screen_.visual, static_cast<unsigned>(screen_.depth), ZPixmap, nullptr,
            &segment_, static_cast<unsigned>(screen_.width), static_cast<unsigned>(screen_.height));
        if (whole == nullptr) {
            return;
        }
        const std::size_t size = static_cast<std::size_t>(whole->bytes_per_line) * whole->height;
        XDestroyImage(whole);
        segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            return;
        }
        segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
            segment_.shmaddr = nullptr;
            return;
        }
        std::memset(segment_.shmaddr, 0, size);
        segment_.readOnly = False;
        XShmAttach(display, &segment_);
        XSync(display, False);
        attached_ = true;
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;
    // The server lets go of the memory with the connection, which may be closed by now.
    ~Grabber() {
        forgetImage();
        if (segment_.shmaddr != nullptr) {
            shmdt(segment_.shmaddr);
        }
    }

    // Whether the window shows a pixel that is not black (within that part of the screen, when
    // told): its place on the screen is read, so that what its children draw (another
    // program's inner window) counts too.
    bool drawn(Window window, std::optional<Area> within = std::nullopt) {
        XWindowAttributes attributes{};
        Window child = 0;
        Area place;
        if (!attached_ || XGetWindowAttributes(display_, window, &attributes) == 0 ||
            XTranslateCoordinates(display_, window, attributes.root, 0, 0, &place.x, &place.y,
                                  &child) == 0) {
            return false;
        }
        place.width = std::min(attributes.width, screen_.width - place.x);
        place.height = std::min(attributes.height, screen_.height - place.y);
        if (within) {
            place = place.meet(*within);
        }
        if (place.x < 0 || place.y < 0 || place.width <= 0 || place.height <= 0) {
            return false;
        }
        if (image_ == nullptr || image_->width != place.width || image_->height != place.height) {
            forgetImage();
            // Only the image's description is new; its pixels go into the memory made above.
            image_ = XShmCreateImage(display_, screen_.visual, static_cast<unsigned>(screen_.depth),
                                     ZPixmap, segment_.shmaddr, &segment_,
                                     static_cast<unsigned>(place.width),
                                     static_cast<unsigned>(place.height));
        }
        return image_ != nullptr &&
               XShmGetImage(display_, attributes.root, image_, place.x, place.y, AllPlanes) != 0 &&
               anyLit(image_);
    }

private:
    static bool anyLit(XImage* image) {
        // X's 24-bit visual holds a pixel in 32 bits: read as they are, a full screen is looked
        // over in a fraction of the time XGetPixel takes.
        if (image->bits_per_pixel == 32) {
            for (int y = 0; y < image->height; y += 2) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
                for (int x = 0; x < image->width; x += 2) {
                    if ((row[x] & 0xFFFFFF) != 0) {
                        return true;
                    }
                }
            }
            return false;
        }
        for (int y = 0; y < image->height; y += 2) {
            for (int x = 0; x < image->width; x += 2) {
                if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    void forgetImage() {
        if (image_ != nullptr) {
            image_->data = nullptr; // the segment's, not the image's to free
            XDestroyImage(image_);
            image_ = nullptr;
        }
    }

    Display* display_;
    XWindowAttributes screen_{};
    XShmSegmentInfo segment_{};
    bool attached_ = false;
    XImage* image_ = nullptr;
};

// The second reading of the first picture, which trusts only the screen: a thread of its own,
// on a connection of its own, listening from before the program starts, finds the window by
// its title as it becomes viewable and is told by the server of everything drawn anywhere on
// the screen (DAMAGE on the root window); the first drawing within the window's place that
// leaves a pixel there that is not black is the first picture, at the time the server gives
// it (its clock is the same monotonic one, in whole milliseconds). So neither the window's
// own drawing nor when this watch got round to reading an event enters the figure.
class RootWatch {
public:
    explicit RootWatch(const char* title)
        : display_(watch::openDisplay("first_frame")), finder_(display_, title) {
        int error = 0;
        if (display_ == nullptr || XDamageQueryExtension(display_, &damageEvent_, &error) == 0 ||
            pipe(wake_) != 0) {
            return;
        }
        grabber_.emplace(display_);
        damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportRawRectangles);
        XSync(display_, False);
        thread_ = std::thread([this] { watch(); });
    }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;
    ~RootWatch() {
        stop();
        grabber_.reset();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        for (const int end : wake_) {
            if (end >= 0) {
                close(end);
            }
        }
    }

    bool ready() const { return thread_.joinable(); }

    // When the screen first showed a pixel that is not black in the window's place; none when
    // it did not within 10 s of the window's map.
    std::optional<Clock::time_point> wait(Clock::time_point shown) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait_until(lock, shown + std::chrono::seconds(10),
                                [this] { return done_.load(); });
        }
        stop();
        return painted_;
    }
    void stop() {
        done_ = true;
        if (thread_.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
            thread_.join();
        }
    }

private:
    // A time the server gives (the monotonic clock's milliseconds, cut to 32 bits) on ours.
    static Clock::time_point serverTime(Time time) {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
        const auto ago = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.count()) - time);
        return Clock::time_point(now - std::chrono::milliseconds(ago));
    }

    void watch() {
        std::optional<Clock::time_point> painted;
        Window window = 0;
        while (!painted && !done_) {
            if (XPending(display_) == 0) {
                pollfd wakes[]{{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
                poll(wakes, 2, -1);
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvent_ + XDamageNotify) {
                const auto& damaged = reinterpret_cast<const XDamageNotifyEvent&>(event);
                const XRectangle& area = damaged.area;
                if (window != 0 &&
                    grabber_->drawn(window, Area{area.x, area.y, area.width, area.height})) {
                    painted = serverTime(damaged.timestamp);
                }
            } else if (window == 0) {
                window = finder_.consider(event);
            }
        }
        XDamageDestroy(display_, damage_);
        XSync(display_, False);
        {
            const std::lock_guard lock(mutex_);
            painted_ = painted;
            done_ = true;
        }
        changed_.notify_all();
    }

    Display* display_;
    watch::WindowFinder finder_;
    int damageEvent_ = 0;
    int wake_[2]{-1, -1};
    Damage damage_ = 0;
    std::optional<Grabber> grabber_;
    std::thread thread_;
    std::atomic<bool> done_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> painted_;
};

long peakRssKb(pid_t process) {
    const std::string path = "/proc/" + std::to_string(process) + "/status";
    std::FILE* status = std::fopen(path.c_str(), "r");
    long kb = 0;
    if (status != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kb;
}

} // namespace

int main(int argc, char** argv) {
    int hold = -1;
    const char* title = watch::zevraTitle;
    for (;
         argc >= 3 && (std::strcmp(argv[1], "--hold") == 0 || std::strcmp(argv[1], "--title") == 0);
         argv += 2, argc -= 2) {
        if (std::strcmp(argv[1], "--hold") == 0) {
            hold = std::atoi(argv[2]);
        } else {
            title = argv[2];
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame [--hold MS] [--title TITLE] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = watch::openDisplay("first_frame");
    if (display == nullptr) {
        return 1;
    }
    Grabber grabber(display);
    RootWatch rootWatch(title);
    const watch::Started started = watch::startAndFindWindow(display, argv + 1, title);
    if (started.window == 0) {
        std::fprintf(stderr, "first_frame: the program ended before its window showed\n");
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (XDamageQueryExtension(display, &damageEvent, &damageError) == 0 || !rootWatch.ready()) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        watch::stop(display, started.child);
        return 1;
    }
    // The window's reading of the first picture: looked for each time the server says
    // something was drawn in the window (or its inner windows), and once as the watch begins,
    // for what was drawn before it.
    const Damage damage = XDamageCreate(display, started.window, XDamageReportNonEmpty);
    XSync(display, False);
    int status = 0;
    auto now = [] { return Clock::now(); };
    std::optional<Clock::time_point> painted;
    if (grabber.drawn(started.window)) {
        painted = now();
    }
    auto giveUp = [&](const char* why) {
        std::fprintf(stderr, "first_frame: %s\n", why);
        rootWatch.stop();
        watch::stop(display, started.child);
        return 1;
    };
    while (!painted) {
        if (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            if (poll(&connection, 1, 100) == 0) {
                if (waitpid(started.child, &status, WNOHANG) == started.child) {
                    return giveUp("the program ended before its first picture");
                }
                if (now() - started.shown > std::chrono::seconds(10)) {
                    return giveUp("no picture 10 s after the window showed");
                }
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageEvent + XDamageNotify) {
            // The picture was on the screen when the server told of it; the look that
            // follows only checks that it is not black.
            const auto told = now();
            XDamageSubtract(display, damage, None, None);
            if (grabber.drawn(started.window)) {
                painted = told;
            }
        }
    }
    const std::optional<Clock::time_point> rootPainted = rootWatch.wait(started.shown);
    if (!rootPainted) {
        return giveUp("the screen never showed the window's first picture");
    }
    XDamageDestroy(display, damage);
    auto ms = [&](auto at) {
        return std::chrono::duration<double, std::milli>(at - started.start).count();
    };
    std::printf("%.1f %.1f %.1f", ms(started.shown), ms(*painted), ms(*rootPainted));
    if (hold >= 0) {
        usleep(static_cast<useconds_t>(hold) * 1000);
        XWindowAttributes settled{};
        XGetWindowAttributes(display, started.window, &settled);
        std::printf(" %ld %dx%d", peakRssKb(started.child), settled.width, settled.height);
    }
    std::printf("\n");
    watch::stop(display, started.child);
    return 0;
}
