// Drags files onto an X11 window and drops them there, as a file manager does, by the XDND
// protocol: XdndEnter and XdndPosition to the target, XdndDrop once its XdndStatus accepts, the
// paths as text/uri-list when it asks for the XdndSelection, then its XdndFinished. A target
// that does not accept in time gets XdndLeave. Every wait is bounded.
// Usage: xdnd_drop [--at X,Y] [--status-timeout SECONDS] [--no-wait 1] WINDOW_ID PATH...
// X,Y are in the window's pixels (default: its centre). With --no-wait the drop follows the
// position at once, as a quick release does, and the status is not awaited. Exit status: 0 the target took the drop,
// 2 it is not XDND-aware, 3 it did not accept the drag, 4 it did not finish in time or
// reported the drop as failed, 1 anything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr long our_version = 5;

struct Atoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, action_copy, uri_list, targets, timestamp;
};

Atoms intern_atoms(Display* display) {
  auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  return {atom("XdndAware"), atom("XdndEnter"), atom("XdndPosition"), atom("XdndStatus"),
          atom("XdndLeave"), atom("XdndDrop"), atom("XdndFinished"), atom("XdndSelection"),
          atom("XdndActionCopy"), atom("text/uri-list"), atom("TARGETS"), atom("QUORVELA_TEST_TIME")};
}

// A path as a file URI: unreserved bytes and "/" as they are, every other byte %XX.
std::string file_uri(std::string_view path) {
  static const char digits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::strchr("-._~/", c) != nullptr;
    if (plain && c != 0) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    }
  }
  return uri;
}

// The XDND version the window announces, or 0 when it has no XdndAware property.
long aware_version(Display* display, Window window, const Atoms& atoms) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                         &data) != Success)
    return 0;
  long version = 0;
  if (type == XA_ATOM && format == 32 && count == 1) version = static_cast<long>(*reinterpret_cast<Atom*>(data));
  if (data != nullptr) XFree(data);
  return version;
}

class Drag {
 public:
  Drag(Display* display, Window target, std::string uri_list)
      : display_(display), target_(target), atoms_(intern_atoms(display)), uri_list_(std::move(uri_list)) {
    source_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source_, PropertyChangeMask);
  }
  ~Drag() { XDestroyWindow(display_, source_); }

  const Atoms& atoms() const { return atoms_; }
  int data_requests = 0;  // how often the target asked for the paths

  // A server timestamp, from a property change on our window (ICCCM: never CurrentTime for
  // selection ownership).
  Time server_time() {
    const unsigned char byte = 0;
    XChangeProperty(display_, source_, atoms_.timestamp, XA_STRING, 8, PropModeReplace, &byte, 1);
    XEvent event;
    XWindowEvent(display_, source_, PropertyChangeMask, &event);
    return event.xproperty.time;
  }

  bool own_selection(Time time) {
    XSetSelectionOwner(display_, atoms_.selection, source_, time);
    return XGetSelectionOwner(display_, atoms_.selection) == source_;
  }

  void send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display_;
    event.xclient.window = target_;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source_);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display_, target_, False, NoEventMask, &event);
    XFlush(display_);
  }

  // Waits until a client message of this type arrives, answering requests for the data
  // meanwhile; false when the deadline passes first.
  bool wait_for(Atom type, Clock::time_point deadline, XClientMessageEvent& message) {
    for (;;) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == SelectionRequest) answer(event.xselectionrequest);
        if (event.type == ClientMessage && event.xclient.message_type == type) {
          message = event.xclient;
          return true;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left));
    }
  }

 private:
  void answer(const XSelectionRequestEvent& request) {
    Atom property = request.property != None ? request.property : request.target;
    if (request.selection != atoms_.selection) {
      property = None;
    } else if (request.target == atoms_.uri_list) {
      XChangeProperty(display_, request.requestor, property, atoms_.uri_list, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(uri_list_.data()), static_cast<int>(uri_list_.size()));
      ++data_requests;
    } else if (request.target == atoms_.targets) {
      const Atom offered[] = {atoms_.targets, atoms_.uri_list};
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
    } else {
      property = None;
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }

 private:
  Display* display_;
  Window target_;
  Window source_;
  Atoms atoms_;
  std::string uri_list_;
};

int usage() {
  std::fprintf(stderr, "usage: xdnd_drop [--at X,Y] [--status-timeout SECONDS] [--no-wait 1] WINDOW_ID PATH...\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  int at_x = -1;
  int at_y = -1;
  double status_seconds = 10;
  bool wait_for_status = true;
  for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
    if (std::strcmp(argv[arg], "--at") == 0) {
      if (std::sscanf(argv[arg + 1], "%d,%d", &at_x, &at_y) != 2) return usage();
    } else if (std::strcmp(argv[arg], "--no-wait") == 0) {
      wait_for_status = std::strcmp(argv[arg + 1], "1") != 0;
    } else if (std::strcmp(argv[arg], "--status-timeout") == 0) {
      status_seconds = std::atof(argv[arg + 1]);
    } else {
      return usage();
    }
  }
  if (argc - arg < 2) return usage();
  const Window target = std::strtoul(argv[arg++], nullptr, 0);
  std::string uri_list;
  for (; arg < argc; ++arg) uri_list += file_uri(argv[arg]) + "\r\n";

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xdnd_drop: cannot open the display\n");
    return 1;
  }
  Drag drag(display, target, uri_list);
  const Atoms& atoms = drag.atoms();
  const long target_version = aware_version(display, target, atoms);
  if (target_version == 0) {
    std::fprintf(stderr, "xdnd_drop: window 0x%lx has no XdndAware property\n", target);
    return 2;
  }
  const long version = target_version < our_version ? target_version : our_version;

  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, target, &attributes) == 0) return 1;
  if (at_x < 0) {
    at_x = attributes.width / 2;
    at_y = attributes.height / 2;
  }
  int root_x = 0;
  int root_y = 0;
  Window child = None;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), at_x, at_y, &root_x, &root_y, &child);

  const Time time = drag.server_time();
  if (!drag.own_selection(time)) {
    std::fprintf(stderr, "xdnd_drop: cannot own XdndSelection\n");
    return 1;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(status_seconds * 1000));
  drag.send(atoms.enter, version << 24, static_cast<long>(atoms.uri_list), None, None);
  drag.send(atoms.position, 0, (static_cast<long>(root_x) << 16) | root_y, static_cast<long>(time),
            static_cast<long>(atoms.action_copy));
  XClientMessageEvent status{};
  if (wait_for_status && (!drag.wait_for(atoms.status, deadline, status) || (status.data.l[1] & 1) == 0)) {
    drag.send(atoms.leave, 0, 0, 0, 0);
    XSync(display, False);
    std::fprintf(stderr, "xdnd_drop: the target %s the drag; left\n",
                 status.message_type == atoms.status ? "refused" : "did not answer");
    return 3;
  }
  drag.send(atoms.drop, 0, static_cast<long>(time), 0, 0);
  XClientMessageEvent finished{};
  const bool done = drag.wait_for(atoms.finished, Clock::now() + std::chrono::seconds(10), finished);
  XSync(display, False);
  // Bit 0 of l[1] tells success; GLFW 3.3 puts the byte count of the data there, so any
  // non-zero value counts.
  const bool accepted = done && (version < 5 || finished.data.l[1] != 0);
  std::fprintf(stderr, "xdnd_drop: version %ld, %d data request(s), %s\n", version, drag.data_requests,
               !done ? "no XdndFinished within 10 s" : accepted ? "finished" : "finished, drop refused");
  return accepted ? 0 : 4;  // the connection closes with the process
}
