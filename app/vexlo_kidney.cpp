#include "vexlo_kidney.h"

#include <stdexcept>
#include <string>

#include "keyboard.h"
#include "mouse.h"
#include "pause_work.h"
#include "pointer_units.h"
#include "slides.h"
#include "text_units.h"
#include "x11_button_time.h"

namespace app {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

// The picture area's sunken border: two pixels, darker on the top and left, lighter on the
// right. Its bottom edge lies below the client area, so it is never drawn. The colours come
// from a tiny texture, so the whole frame is drawn with one kind of copy: GL drivers that
// compile a shader per kind of draw then compile only one before the first slide appears.
enum BorderColor : std::uint8_t { kShadow, kDarkShadow, kHighlight, kFace, kBorderColorCount };
constexpr std::uint32_t kBorderPalette[kBorderColorCount] = {0x808080, 0x404040, 0xFFFFFF, 0xD4D0C8};
struct BorderLine {
  SDL_Rect rect;
  BorderColor color;
};
constexpr BorderLine kBorder[] = {
    {{0, 0, kClientWidthPx - 1, 1}, kShadow},                   // outer top
    {{0, 0, 1, kClientHeightPx}, kShadow},                      // outer left
    {{1, 1, kClientWidthPx - 3, 1}, kDarkShadow},               // inner top
    {{1, 1, 1, kClientHeightPx - 1}, kDarkShadow},              // inner left
    {{kClientWidthPx - 1, 0, 1, kClientHeightPx}, kHighlight},  // outer right
    {{kClientWidthPx - 2, 1, 1, kClientHeightPx - 1}, kFace},   // inner right
};

// The part of a slide that shows: the inner area is 1014 wide and the client area ends
// 734 rows below the inner area's top.
constexpr SDL_Rect kVisibleSlide{0, 0, input::kInnerWidthPx, kClientHeightPx - input::kBorderPx};
constexpr SDL_Rect kSlideOnScreen{input::kBorderPx, input::kBorderPx, kVisibleSlide.w, kVisibleSlide.h};

WindowPtr create_window() {
  const std::string caption(kCaption);
  // The GL renderer needs an OpenGL window from the start, or SDL re-creates the X window;
  // where there is no OpenGL, a plain window is drawn by the software renderer.
  constexpr Uint32 kWindowFlags[] = {SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL, SDL_WINDOW_SHOWN};
  for (const Uint32 flags : kWindowFlags) {
    if (SDL_Window* window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              kClientWidthPx, kClientHeightPx, flags)) {
      return WindowPtr(window);
    }
  }
  fail("cannot create the window");
}

RendererPtr create_renderer(SDL_Window* window, VexloKidney::Pacing pacing) {
  const Uint32 vsync = pacing == VexloKidney::Pacing::kVsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) fail("cannot create a renderer for the window");
  return RendererPtr(renderer);
}

}  // namespace

VexloKidney::VexloKidney(const SdlVideo& /*video*/, FirstSlide& first_slide, Pacing pacing)
    : first_slide_(first_slide) {
  // The first click after the window appears is a click, not just a focus change; a button
  // held while the pointer leaves keeps reporting motion beyond the edges.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  // Unscaled and exact: what is on screen is the decoded slide, pixel for pixel.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

  window_ = create_window();
  SDL_SetWindowResizable(window_.get(), SDL_FALSE);
  renderer_ = create_renderer(window_.get(), pacing);
  border_colors_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                         kBorderColorCount, 1));
  if (!border_colors_ ||
      SDL_UpdateTexture(border_colors_.get(), nullptr, kBorderPalette, sizeof kBorderPalette) != 0) {
    fail("cannot create the border texture");
  }
  // Raw X button events carry the server's timestamps, which double-clicks are judged by.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_StartTextInput();
}

void VexloKidney::bind_slot(int slot) {
  if (slot == 0 && first_slide_.available()) {
    upload(slot, first_slide_.take());
    return;
  }
  decode::decode_slide(decoder_, slot, slides::jpeg_files().at(static_cast<std::size_t>(slot)), decoded_);
  upload(slot, decoded_);
}

// Only the part of a slide that can ever show is kept: the texture is the visible rectangle.
void VexloKidney::upload(int slot, const decode::Image& image) {
  const std::string slide_name = "slide " + std::to_string(slot + 1);
  if (image.width_px < kVisibleSlide.w || image.height_px < kVisibleSlide.h) {
    throw std::runtime_error(slide_name + " is smaller than the picture area");
  }
  TexturePtr texture(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                       kVisibleSlide.w, kVisibleSlide.h));
  if (!texture) fail("cannot create a texture for " + slide_name);
  if (SDL_UpdateTexture(texture.get(), nullptr, image.pixels.data(), image.width_px * 4) != 0) {
    fail("cannot upload " + slide_name);
  }
  pics_.at(static_cast<std::size_t>(slot)) = std::move(texture);
}

void VexloKidney::show_slot(int slot) {
  displayed_slot_ = slot;
  draw_and_present();
}

void VexloKidney::draw_and_present() {
  SDL_Renderer* renderer = renderer_.get();
  for (const BorderLine& line : kBorder) {
    const SDL_Rect color{line.color, 0, 1, 1};
    SDL_RenderCopy(renderer, border_colors_.get(), &color, &line.rect);
  }
  if (displayed_slot_ >= 0) {
    SDL_Texture* picture = pics_.at(static_cast<std::size_t>(displayed_slot_)).get();
    if (SDL_RenderCopy(renderer, picture, nullptr, &kSlideOnScreen) != 0) {
      fail("cannot draw slide " + std::to_string(displayed_slot_ + 1));
    }
  }
  SDL_RenderPresent(renderer);
}

void VexloKidney::spin_pause_turns(std::uint64_t turns) { animation::spin_turns(turns); }

void VexloKidney::DoEvents() {
  SDL_Event event;
  while (!ended_ && SDL_PollEvent(&event) != 0) dispatch(event);
}

void VexloKidney::key_press(std::int16_t code) { input::Picture1_KeyPress(state_, *this, code); }

void VexloKidney::dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      end();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        end();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        draw_and_present();
      }
      break;
    case SDL_TEXTINPUT:
      input::for_each_character_code(event.text.text, [this](std::int16_t code) {
        if (!ended_) key_press(code);
      });
      break;
    case SDL_KEYDOWN:
      // Escape gives no text, so it comes from its key; the other keys arrive as text.
      if (event.key.keysym.sym == SDLK_ESCAPE) key_press(input::kEscapeCode);
      break;
    case SDL_MOUSEMOTION: {
      const input::PictureUnits units = input::client_px_to_units(event.motion.x, event.motion.y);
      const auto buttons = static_cast<std::int16_t>(event.motion.state & 0x7);
      const auto modifiers = static_cast<std::int16_t>(SDL_GetModState() & 0x7);
      input::Picture1_MouseMove(state_, buttons, modifiers, units.x, units.y);
      break;
    }
    case SDL_SYSWMEVENT:
      if (const auto time_ms = x11_button_time_ms(event.syswm.msg)) {
        last_button_time_ms_ = *time_ms;
        have_button_time_ = true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        const std::uint32_t time_ms = have_button_time_ ? last_button_time_ms_ : event.button.timestamp;
        if (clicks_.press(time_ms, event.button.x, event.button.y) == input::Gesture::kDoubleClick) {
          input::Picture1_DblClick(*this);
        }
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && clicks_.release() == input::Gesture::kClick) {
        input::Picture1_Click(state_);
      }
      break;
    default:
      break;
  }
}

}  // namespace app
