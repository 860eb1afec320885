// backend_none.cpp — a build without FLTK: no window can ever be opened, so
// the layer chooses between the script and the terminal backends only.
#include "gui_state.h"

namespace vorkagui {

bool window_backend_built() { return false; }
const Backend* window_backend() { return nullptr; }
bool is_window_backend(const Backend*) { return false; }
void window_pause(double) {}
void window_place_pointer(int, int) {}

}  // namespace vorkagui
