#pragma once

#include <chrono>

// How a page comes onto and leaves the navigator's stack: a fade in and a fade out of the given
// durations; zero is instant. With motion off (UiMotion) every transition is instant.
struct PageTransition {
  std::chrono::milliseconds enter{0};
  std::chrono::milliseconds exit{0};

  static PageTransition none() { return PageTransition{}; }
  static PageTransition fade(std::chrono::milliseconds enter, std::chrono::milliseconds exit) {
    return PageTransition{enter, exit};
  }
};

// Who deletes a page or overlay once it has left the navigator.
enum class PageOwnership {
  // The navigator deletes it (later, from the event loop, so a page may pop itself).
  Navigator,
  // The caller keeps it: the navigator hides it and gives it back without a parent, and may be
  // given the same widget again later. The caller deletes it; deleting it while it is on the
  // stack removes it from there.
  Caller,
};
