/*
 * Defines the cairo functions the engine calls as thin forwarders, so that calls written against
 * cairo.h link here and libcairo is loaded only when one of them first runs. The first call of a
 * forwarder asks g_Cairo for the real function, which opens the library if no other forwarder has
 * done so, and keeps the address in a static local; later calls go straight through it. If the
 * library cannot be opened, that result is kept too: the open is not tried again, void functions
 * do nothing and the others return the fallback written in their entry.
 */
#include "Platform/DeferredLibraries/DeferredLibraries.h"
#include "Platform/DeferredLibraries/DeferredLibrary.h"

#include <cairo-ft.h>
#include <cairo.h>

// The binding layer draws its views, images and text with cairo.
namespace
{
// Shared by all the forwarders below, so the library is opened once however many of them run.
// Constructing it only stores the file name. The lookup goes through this library's own handle,
// which is why it finds cairo's function and not the forwarder of the same name.
Quarn::DeferredLibrary g_Cairo("libcairo.so.2");
} // namespace

// Asks without opening anything. The answer is false before the first forwarded call and stays
// false after a failed open.
bool Quarn::CairoLibraryOpened() { return g_Cairo.IsOpen(); }

// For functions that return a value. Return is passed on explicitly because a bare nullptr
// fallback would not give the template the pointer type it has to return. Parameters and Arguments
// each keep their own parentheses, so that their commas do not split them into further macro
// arguments.
#define DEFERRED_CAIRO(Return, fallback, Name, Parameters, Arguments) QUARN_DEFERRED(g_Cairo, Return, fallback, Name, Parameters, Arguments)
// For functions that return nothing, and so need no fallback.
#define DEFERRED_CAIRO_VOID(Name, Parameters, Arguments) QUARN_DEFERRED_VOID(g_Cairo, Name, Parameters, Arguments)

// To forward another cairo function, add an entry with the signature from cairo's header and the
// same argument names, in order, in the last list; a function without parameters takes (void) and
// (). Without the library, functions that report through pointers, such as
// cairo_get_current_point, cairo_matrix_init_scale and cairo_scaled_font_text_extents, leave the
// caller's variables as they were, so a caller that may run without cairo should set them first.
DEFERRED_CAIRO_VOID(cairo_arc, (cairo_t *cr, double xc, double yc, double radius, double angle1, double angle2), (cr, xc, yc, radius, angle1, angle2))
DEFERRED_CAIRO_VOID(cairo_clip, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_close_path, (cairo_t *cr), (cr))
DEFERRED_CAIRO(cairo_t *, nullptr, cairo_create, (cairo_surface_t *target), (target))
DEFERRED_CAIRO_VOID(cairo_curve_to, (cairo_t *cr, double x1, double y1, double x2, double y2, double x3, double y3), (cr, x1, y1, x2, y2, x3, y3))
DEFERRED_CAIRO_VOID(cairo_destroy, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_fill, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_fill_preserve, (cairo_t *cr), (cr))
DEFERRED_CAIRO(cairo_font_options_t *, nullptr, cairo_font_options_create, (void), ())
DEFERRED_CAIRO_VOID(cairo_font_options_destroy, (cairo_font_options_t *options), (options))
DEFERRED_CAIRO_VOID(cairo_font_options_set_antialias, (cairo_font_options_t *options, cairo_antialias_t antialias), (options, antialias))
DEFERRED_CAIRO_VOID(cairo_font_options_set_hint_metrics, (cairo_font_options_t *options, cairo_hint_metrics_t hint_metrics), (options, hint_metrics))
DEFERRED_CAIRO_VOID(cairo_font_options_set_hint_style, (cairo_font_options_t *options, cairo_hint_style_t hint_style), (options, hint_style))
DEFERRED_CAIRO(cairo_font_face_t *, nullptr, cairo_ft_font_face_create_for_ft_face, (FT_Face face, int load_flags), (face, load_flags))
DEFERRED_CAIRO_VOID(cairo_get_current_point, (cairo_t *cr, double *x, double *y), (cr, x, y))
DEFERRED_CAIRO(cairo_surface_t *, nullptr, cairo_image_surface_create, (cairo_format_t format, int width, int height), (format, width, height))
DEFERRED_CAIRO(unsigned char *, nullptr, cairo_image_surface_get_data, (cairo_surface_t *surface), (surface))
DEFERRED_CAIRO(int, 0, cairo_image_surface_get_height, (cairo_surface_t *surface), (surface))
DEFERRED_CAIRO(int, 0, cairo_image_surface_get_stride, (cairo_surface_t *surface), (surface))
DEFERRED_CAIRO(int, 0, cairo_image_surface_get_width, (cairo_surface_t *surface), (surface))
DEFERRED_CAIRO(cairo_bool_t, 0, cairo_in_fill, (cairo_t *cr, double x, double y), (cr, x, y))
DEFERRED_CAIRO_VOID(cairo_line_to, (cairo_t *cr, double x, double y), (cr, x, y))
DEFERRED_CAIRO_VOID(cairo_matrix_init_identity, (cairo_matrix_t *matrix), (matrix))
DEFERRED_CAIRO_VOID(cairo_matrix_init_scale, (cairo_matrix_t *matrix, double sx, double sy), (matrix, sx, sy))
DEFERRED_CAIRO_VOID(cairo_move_to, (cairo_t *cr, double x, double y), (cr, x, y))
DEFERRED_CAIRO_VOID(cairo_new_path, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_new_sub_path, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_paint, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_paint_with_alpha, (cairo_t *cr, double alpha), (cr, alpha))
DEFERRED_CAIRO_VOID(cairo_pop_group_to_source, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_push_group, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_rectangle, (cairo_t *cr, double x, double y, double width, double height), (cr, x, y, width, height))
DEFERRED_CAIRO_VOID(cairo_restore, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_save, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_scale, (cairo_t *cr, double sx, double sy), (cr, sx, sy))
DEFERRED_CAIRO(cairo_scaled_font_t *, nullptr, cairo_scaled_font_create, (cairo_font_face_t *font_face, const cairo_matrix_t *font_matrix, const cairo_matrix_t *ctm, const cairo_font_options_t *options), (font_face, font_matrix, ctm, options))
DEFERRED_CAIRO_VOID(cairo_scaled_font_destroy, (cairo_scaled_font_t *scaled_font), (scaled_font))
DEFERRED_CAIRO_VOID(cairo_scaled_font_text_extents, (cairo_scaled_font_t *scaled_font, const char *utf8, cairo_text_extents_t *extents), (scaled_font, utf8, extents))
DEFERRED_CAIRO_VOID(cairo_set_fill_rule, (cairo_t *cr, cairo_fill_rule_t fill_rule), (cr, fill_rule))
DEFERRED_CAIRO_VOID(cairo_set_line_cap, (cairo_t *cr, cairo_line_cap_t line_cap), (cr, line_cap))
DEFERRED_CAIRO_VOID(cairo_set_line_join, (cairo_t *cr, cairo_line_join_t line_join), (cr, line_join))
DEFERRED_CAIRO_VOID(cairo_set_line_width, (cairo_t *cr, double width), (cr, width))
DEFERRED_CAIRO_VOID(cairo_set_miter_limit, (cairo_t *cr, double limit), (cr, limit))
DEFERRED_CAIRO_VOID(cairo_set_operator, (cairo_t *cr, cairo_operator_t op), (cr, op))
DEFERRED_CAIRO_VOID(cairo_set_scaled_font, (cairo_t *cr, const cairo_scaled_font_t *scaled_font), (cr, scaled_font))
DEFERRED_CAIRO_VOID(cairo_set_source_rgb, (cairo_t *cr, double red, double green, double blue), (cr, red, green, blue))
DEFERRED_CAIRO_VOID(cairo_set_source_rgba, (cairo_t *cr, double red, double green, double blue, double alpha), (cr, red, green, blue, alpha))
DEFERRED_CAIRO_VOID(cairo_set_source_surface, (cairo_t *cr, cairo_surface_t *surface, double x, double y), (cr, surface, x, y))
DEFERRED_CAIRO_VOID(cairo_set_tolerance, (cairo_t *cr, double tolerance), (cr, tolerance))
DEFERRED_CAIRO_VOID(cairo_show_text, (cairo_t *cr, const char *utf8), (cr, utf8))
DEFERRED_CAIRO_VOID(cairo_stroke, (cairo_t *cr), (cr))
DEFERRED_CAIRO_VOID(cairo_surface_destroy, (cairo_surface_t *surface), (surface))
DEFERRED_CAIRO_VOID(cairo_surface_flush, (cairo_surface_t *surface), (surface))
DEFERRED_CAIRO_VOID(cairo_surface_mark_dirty, (cairo_surface_t *surface), (surface))
DEFERRED_CAIRO_VOID(cairo_translate, (cairo_t *cr, double tx, double ty), (cr, tx, ty))
