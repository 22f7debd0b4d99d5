// The preview column's operations. Its controls are built and wired by
// _build_ui; what they do (rendering previews on the preview worker, the
// palette editor, picking colours from the preview) comes with the preview
// pipeline, which replaces this file. Until then each operation leaves the
// window as it is: the preview area keeps its text and the palette row is
// inert.

#include "app/ovanta_app.h"

namespace ovanta {

void OvantaApp::_request_preview() {}

void OvantaApp::_on_preview_event(PreviewPayload&) {}

void OvantaApp::_on_preview_resize() {}

void OvantaApp::_display_preview() {}

void OvantaApp::_set_palette_colors(const Palette&) {}

void OvantaApp::_clear_palette_colors() {}

void OvantaApp::_toggle_palette_editor() {}

void OvantaApp::_select_palette_slot(int) {}

void OvantaApp::_save_palette_color(int, Rgb) {}

void OvantaApp::_on_palette_value_changed(int) {}

void OvantaApp::_apply_palette_entry(int) {}

void OvantaApp::restore_default_palette() {}

void OvantaApp::toggle_color_pick() {}

void OvantaApp::_pick_color_from_preview(QPoint) {}

}  // namespace ovanta
