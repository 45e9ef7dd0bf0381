// first_frame [--hold MS] [--title TITLE] PROGRAM [ARGS...]: starts PROGRAM under the X server
// of $DISPLAY and prints two figures, in milliseconds from its start: when a window of its
// titled "The Zevra Game" (or TITLE, the start of another program's title) became viewable
// (mapped, with every ancestor mapped), and when that window first held a pixel that is not
// black (the first picture). With --hold it then waits MS milliseconds and
// prints the program's peak RSS in kB. Then it ends the program. A watcher that listens to the
// X server sees the map as it happens, where polling a window search adds a process start to
// every look; and it looks at the window's pixels only when the server says they were drawn
// (its DAMAGE extension), where looking at a full screen every half millisecond kept the
// server copying 8 MB at a time while the program waited on it.
#include "x11_watch.hpp"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// The window's pixels on the screen, read through shared memory: a look at a large window costs
// the server a copy, not a transfer over its socket, so the first picture is seen at once.
class Grabber {
public:
    Grabber(Display* display, Window window) : display_(display), window_(window) {}
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;
    ~Grabber() { release(); }

    // Whether the window shows a pixel that is not black: its place on the screen is read, so
    // that what its children draw (another program's inner window) counts too.
    bool drawn() {
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0;
        int y = 0;
        if (XGetWindowAttributes(display_, window_, &attributes) == 0 ||
            XTranslateCoordinates(display_, window_, attributes.root, 0, 0, &x, &y, &child) == 0) {
            return false;
        }
        XWindowAttributes screen{};
        XGetWindowAttributes(display_, attributes.root, &screen);
        const int width = std::min(attributes.width, screen.width - x);
        const int height = std::min(attributes.height, screen.height - y);
        if (x < 0 || y < 0 || width <= 0 || height <= 0) {
            return false;
        }
        if (image_ == nullptr || image_->width != width || image_->height != height) {
            release();
            make(screen, width, height);
        }
        return image_ != nullptr &&
               XShmGetImage(display_, attributes.root, image_, x, y, AllPlanes) != 0 &&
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

    void make(const XWindowAttributes& screen, int width, int height) {
        image_ = XShmCreateImage(display_, screen.visual, static_cast<unsigned>(screen.depth),
                                 ZPixmap, nullptr, &segment_, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height));
        if (image_ == nullptr) {
            return;
        }
        segment_.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                   IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        XShmAttach(display_, &segment_);
        XSync(display_, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }

    void release() {
        if (image_ != nullptr) {
            XShmDetach(display_, &segment_);
            shmdt(segment_.shmaddr);
            image_->data = nullptr; // the segment's, not the image's to free
            XDestroyImage(image_);
            image_ = nullptr;
        }
    }

    Display* display_;
    Window window_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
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
    const watch::Started started = watch::startAndFindWindow(display, argv + 1, title);
    if (started.window == 0) {
        std::fprintf(stderr, "first_frame: the program ended before its window showed\n");
        return 1;
    }
    // The first picture: the first time the window holds a pixel that is not black. It is
    // looked for each time the server says something was drawn in the window (or its inner
    // windows), and once as the watch begins, for what was drawn before it.
    int damageEvent = 0;
    int damageError = 0;
    if (XDamageQueryExtension(display, &damageEvent, &damageError) == 0) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        watch::stop(display, started.child);
        return 1;
    }
    const Damage damage = XDamageCreate(display, started.window, XDamageReportNonEmpty);
    XSync(display, False);
    int status = 0;
    std::chrono::steady_clock::time_point painted;
    {
        Grabber grabber(display, started.window);
        bool lit = grabber.drawn();
        painted = std::chrono::steady_clock::now();
        while (!lit) {
            if (XPending(display) == 0) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                if (poll(&connection, 1, 100) == 0) {
                    if (waitpid(started.child, &status, WNOHANG) == started.child) {
                        std::fprintf(stderr,
                                     "first_frame: the program ended before its first picture\n");
                        return 1;
                    }
                    if (std::chrono::steady_clock::now() - started.shown >
                        std::chrono::seconds(10)) {
                        std::fprintf(stderr,
                                     "first_frame: no picture 10 s after the window showed\n");
                        watch::stop(display, started.child);
                        return 1;
                    }
                }
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                // The picture was on the screen when the server told of it; the look that
                // follows only checks that it is not black.
                painted = std::chrono::steady_clock::now();
                XDamageSubtract(display, damage, None, None);
                lit = grabber.drawn();
            }
        }
    }
    XDamageDestroy(display, damage);
    auto ms = [&](auto at) {
        return std::chrono::duration<double, std::milli>(at - started.start).count();
    };
    std::printf("%.1f %.1f", ms(started.shown), ms(painted));
    if (hold >= 0) {
        usleep(static_cast<useconds_t>(hold) * 1000);
        std::printf(" %ld", peakRssKb(started.child));
    }
    std::printf("\n");
    watch::stop(display, started.child);
    return 0;
}
