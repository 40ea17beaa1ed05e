// Looks through the events that GLFW has not read yet for an XdndDrop, without taking any.
#include "app/queued_drop.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace quorvela {
namespace {

struct Search {
  Atom drop;
  bool found;
};

Bool note_drop(Display* /*display*/, XEvent* event, XPointer argument) {
  auto* search = reinterpret_cast<Search*>(argument);
  if (event->type == ClientMessage && event->xclient.message_type == search->drop) search->found = true;
  return False;  // nothing is taken from the queue
}

}  // namespace

bool drop_in_queue(GLFWwindow* /*window*/) {
  Display* display = glfwGetX11Display();
  if (display == nullptr) return false;
  Search search{XInternAtom(display, "XdndDrop", True), false};
  if (search.drop == None) return false;  // no drag has ever touched this display
  XEventsQueued(display, QueuedAfterReading);
  XEvent event;
  XCheckIfEvent(display, &event, note_drop, reinterpret_cast<XPointer>(&search));
  return search.found;
}

}  // namespace quorvela
