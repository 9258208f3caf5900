// The menu pictures: the logo sheet m4kalogo.tx2 (title logo, About picture, captions) and the
// button sheet buttons.tx2 (each button and its hovered look).
//
// Index
//   Texts           assets/menus/text.txt
//   Styled text     gradient fill, outline, drop shadow
//   Plates          the metal plates behind buttons and captions
//   Logo sheet
//   Button sheet
//   Output
//
// Orientation: image buttons put v0 at their bottom edge and v0 < v1, so these pictures are
// composed upright (row 0 at v = 1) and flipped on the way into the file (row 0 at v = 0).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/noise.h"
#include "tools/mediagen/text_raster.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

constexpr int SHEET_SIDE = 512;

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

using Texts = std::map<std::string, std::vector<std::string>>;

bool loadTexts(const std::string& assetsDir, Texts& out) {
  std::string text;
  if (!readText(assetsDir + "/menus/text.txt", text)) return false;
  std::istringstream in(text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(": ");
    if (colon == std::string::npos) {
      std::fprintf(stderr, "mediagen: menus/text.txt line %d: expected 'key: text'\n", lineNo);
      return false;
    }
    out[line.substr(0, colon)].push_back(line.substr(colon + 2));
  }
  return true;
}

const std::string& textFor(const Texts& texts, const std::string& key, size_t index = 0) {
  static const std::string missing = "?";
  auto it = texts.find(key);
  if (it == texts.end() || index >= it->second.size()) {
    std::fprintf(stderr, "mediagen: menus/text.txt has no '%s'\n", key.c_str());
    return missing;
  }
  return it->second[index];
}

// ---------------------------------------------------------------------------------------------
// Styled text
// ---------------------------------------------------------------------------------------------

struct TextStyle {
  int size;
  Rgba top, bottom;  // fill gradient over the ink's height
  Rgba outline;
  float outlineRadius;
  Rgba shadow;
  int shadowOffset;
};

struct TextBlock {
  Mask ink;
  int baseline;
};

// Renders text at the largest size up to style.size that fits maxWidth.
TextBlock layoutText(TextFace& face, const std::string& text, const TextStyle& style,
                     int maxWidth) {
  int margin = static_cast<int>(std::ceil(style.outlineRadius)) + style.shadowOffset + 1;
  TextBlock block;
  for (int size = style.size; size >= 6; --size) {
    block.ink = face.line(text, size, margin, block.baseline);
    if (block.ink.width <= maxWidth) break;
  }
  return block;
}

// Draws the block centred on (cx, cy): shadow, outline, then the gradient fill.
void drawBlock(Image& img, const TextBlock& block, const TextStyle& style, float cx, float cy) {
  const Mask& ink = block.ink;
  int x0 = static_cast<int>(std::lround(cx - ink.width * 0.5f));
  int y0 = static_cast<int>(std::lround(cy - ink.height * 0.5f));
  Mask rim = style.outlineRadius > 0 ? dilated(ink, style.outlineRadius) : ink;
  int inkTop = ink.height, inkBottom = 0;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.get(x, y) > 0) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
  if (style.shadowOffset > 0)
    for (int y = 0; y < ink.height; ++y)
      for (int x = 0; x < ink.width; ++x)
        img.blend(x0 + x + style.shadowOffset, y0 + y + style.shadowOffset, style.shadow,
                  rim.get(x, y) / 255.0f);
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      img.blend(x0 + x, y0 + y, style.outline, rim.get(x, y) / 255.0f);
  for (int y = 0; y < ink.height; ++y) {
    float t = inkBottom > inkTop ? float(y - inkTop) / float(inkBottom - inkTop) : 0.0f;
    Rgba fill = mix(style.top, style.bottom, std::clamp(t, 0.0f, 1.0f));
    for (int x = 0; x < ink.width; ++x) img.blend(x0 + x, y0 + y, fill, ink.get(x, y) / 255.0f);
  }
}

void drawText(Image& img, TextFace& face, const std::string& text, const TextStyle& style, float cx,
              float cy, int maxWidth) {
  drawBlock(img, layoutText(face, text, style, maxWidth), style, cx, cy);
}

// ---------------------------------------------------------------------------------------------
// Plates
// ---------------------------------------------------------------------------------------------

struct PlateLook {
  Rgba top, bottom;  // body gradient
  Rgba rim;          // border
  Rgba glow;         // outer glow, alpha 0 for none
};

// A rounded metal plate filling [x0, x1) x [y0, y1) less a margin, brushed by faint noise.
void drawPlate(Image& img, int x0, int y0, int x1, int y1, const PlateLook& look) {
  const float m = 2.0f, radius = std::min(10.0f, (y1 - y0) * 0.3f);
  if (look.glow.a > 0)
    for (int i = 3; i >= 1; --i) {
      Rgba g = look.glow;
      g.a = static_cast<uint8_t>(look.glow.a / (i + 1));
      fillRoundRect(img, x0 + m - i, y0 + m - i, x1 - m + i, y1 - m + i, radius + i, g);
    }
  fillRoundRect(img, x0 + m, y0 + m, x1 - m, y1 - m, radius, look.rim);
  Image body(x1 - x0, y1 - y0);
  fillRoundRect(body, m + 2, m + 2, (x1 - x0) - m - 2, (y1 - y0) - m - 2, radius - 2,
                rgb(255, 255, 255));
  for (int y = 0; y < body.height(); ++y)
    for (int x = 0; x < body.width(); ++x) {
      Rgba& p = body.at(x, y);
      if (p.a == 0) continue;
      float t = float(y) / body.height();
      float brushed = 0.94f + 0.12f * valueNoise(x * 0.05f, y * 1.3f, 0, 131);
      Rgba c = scaled(mix(look.top, look.bottom, t), brushed);
      // A light band across the upper third gives the plate its bevel.
      if (t < 0.42f) c = mix(c, rgb(255, 255, 255), 0.10f * (1.0f - t / 0.42f));
      c.a = static_cast<uint8_t>(p.a * look.top.a / 255);
      p = c;
    }
  img.over(body, x0, y0);
}

const PlateLook kButtonLook{rgb(74, 82, 96), rgb(30, 34, 42), rgb(150, 120, 60), rgb(0, 0, 0, 0)};
const PlateLook kButtonHoverLook{rgb(110, 122, 140), rgb(46, 54, 66), rgb(255, 206, 90),
                                 rgb(255, 190, 60, 200)};
const TextStyle kButtonText{
    30, rgb(248, 248, 240), rgb(196, 200, 206), rgb(10, 12, 16), 2.0f, rgb(0, 0, 0, 140), 2};
const TextStyle kButtonHoverText{
    30, rgb(255, 244, 200), rgb(255, 190, 60), rgb(10, 12, 16), 2.0f, rgb(0, 0, 0, 160), 2};

// ---------------------------------------------------------------------------------------------
// Logo sheet
// ---------------------------------------------------------------------------------------------

struct Faces {
  TextFace regular, bold;
};

void drawRivets(Image& img, int x0, int y0, int x1, int y1) {
  for (int cx : {x0 + 14, x1 - 14})
    for (int cy : {y0 + 14, y1 - 14}) {
      fillDisc(img, cx + 0.5f, cy + 1.0f, 3.5f, rgb(0, 0, 0, 120));
      fillDisc(img, cx, cy, 3.2f, rgb(170, 170, 164));
      fillDisc(img, cx - 0.8f, cy - 0.8f, 1.4f, rgb(240, 240, 230));
    }
}

void drawLogo(Image& img, Faces& faces, const Texts& texts) {
  // Title plate: rows 0..255 of the upright sheet.
  drawPlate(img, 8, 10, 504, 246,
            PlateLook{rgb(58, 64, 74), rgb(22, 24, 30), rgb(120, 96, 50), rgb(0, 0, 0, 0)});
  drawRivets(img, 8, 10, 504, 246);
  const std::string& left = textFor(texts, "title_left");
  const std::string& right = textFor(texts, "title_right");
  TextStyle steel{
      104, rgb(244, 248, 252), rgb(120, 132, 148), rgb(8, 10, 14), 4.0f, rgb(0, 0, 0, 170), 5};
  TextStyle gold{
      104, rgb(255, 236, 130), rgb(230, 110, 30), rgb(8, 10, 14), 4.0f, rgb(0, 0, 0, 170), 5};
  // Both words share one size: the largest at which the whole title fits the plate.
  const int overlap = static_cast<int>(std::ceil(steel.outlineRadius)) + steel.shadowOffset + 1;
  TextBlock l, r;
  float total = 0.0f;
  for (; steel.size > 20; steel.size -= 2, gold.size -= 2) {
    l = layoutText(faces.bold, left, steel, 512);
    r = layoutText(faces.bold, right, gold, 512);
    total = l.ink.width + r.ink.width - 2.0f * overlap;
    if (total <= 440.0f) break;
  }
  float start = 256.0f - total * 0.5f;
  drawBlock(img, l, steel, start + l.ink.width * 0.5f, 104.0f);
  drawBlock(img, r, gold, start + l.ink.width - 2.0f * overlap + r.ink.width * 0.5f, 104.0f);
  // Red ribbon with the subtitle.
  fillRoundRect(img, 96, 174, 416, 216, 6, rgb(0, 0, 0, 120));
  fillRoundRect(img, 92, 170, 412, 210, 6, rgb(170, 30, 28));
  fillRect(img, 96, 173, 408, 176, rgb(230, 90, 70, 160));
  TextStyle ribbon{24, rgb(255, 255, 255), rgb(236, 220, 200), rgb(60, 8, 8), 1.5f, rgb(0, 0, 0, 0),
                   0};
  drawText(img, faces.bold, textFor(texts, "subtitle"), ribbon, 252.0f, 190.0f, 300);
}

void drawAbout(Image& img, Faces& faces, const Texts& texts) {
  // About picture: rows 256..383, drawn at its own size on the About panel.
  drawPlate(
      img, 0, 256, 512, 384,
      PlateLook{rgb(44, 50, 60, 235), rgb(20, 22, 28, 235), rgb(120, 96, 50), rgb(0, 0, 0, 0)});
  TextStyle heading{17, rgb(255, 222, 120), rgb(240, 180, 70), rgb(0, 0, 0), 1.0f, rgb(0, 0, 0, 0),
                    0};
  TextStyle body{14, rgb(236, 238, 242), rgb(206, 210, 218), rgb(0, 0, 0), 1.0f, rgb(0, 0, 0, 0),
                 0};
  TextStyle credit{12, rgb(170, 180, 196), rgb(150, 160, 176), rgb(0, 0, 0), 0.0f, rgb(0, 0, 0, 0),
                   0};
  drawText(img, faces.bold, textFor(texts, "about", 0), heading, 256, 256 + 24, 488);
  drawText(img, faces.regular, textFor(texts, "about", 1), body, 256, 256 + 54, 488);
  drawText(img, faces.regular, textFor(texts, "about", 2), body, 256, 256 + 78, 488);
  drawText(img, faces.regular, textFor(texts, "about", 3), credit, 256, 256 + 108, 488);
}

void drawCaption(Image& img, Faces& faces, const std::string& text, int x0, int y0, int x1, int y1,
                 const TextStyle& style, Rgba plateRim) {
  drawPlate(img, x0, y0, x1, y1,
            PlateLook{rgb(40, 44, 54, 230), rgb(16, 18, 24, 230), plateRim, rgb(0, 0, 0, 0)});
  drawText(img, faces.bold, text, style, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, x1 - x0 - 20);
}

Image logoSheet(Faces& faces, const Texts& texts) {
  Image img(SHEET_SIDE, SHEET_SIDE);
  drawLogo(img, faces, texts);
  drawAbout(img, faces, texts);
  TextStyle win{34, rgb(255, 250, 200), rgb(120, 230, 120), rgb(0, 20, 0), 2.0f, rgb(0, 0, 0, 150),
                2};
  TextStyle lose{38, rgb(255, 220, 200), rgb(230, 50, 40), rgb(30, 0, 0), 2.0f, rgb(0, 0, 0, 150),
                 2};
  TextStyle done{32, rgb(255, 248, 200), rgb(255, 180, 50), rgb(20, 10, 0), 2.0f, rgb(0, 0, 0, 150),
                 2};
  drawCaption(img, faces, textFor(texts, "level_done"), 0, 384, 256, 448, done, rgb(200, 160, 60));
  drawCaption(img, faces, textFor(texts, "game_over"), 256, 384, 512, 448, lose, rgb(170, 50, 40));
  drawCaption(img, faces, textFor(texts, "final"), 0, 448, 512, 512, win, rgb(90, 170, 80));
  return img;
}

// ---------------------------------------------------------------------------------------------
// Button sheet
// ---------------------------------------------------------------------------------------------

struct ButtonRow {
  const char* key;
  int top, bottom;  // rows of the upright sheet
  int textSize;
};

constexpr ButtonRow kButtons[] = {
    {"button_start", 0, 64, 30},         {"button_continue", 64, 128, 30},
    {"button_quit", 128, 192, 30},       {"button_about", 192, 256, 30},
    {"button_back", 256, 320, 30},       {"button_levels", 320, 384, 30},
    {"button_fullscreen", 480, 512, 16},
};

void drawButton(Image& img, Faces& faces, const std::string& text, int x0, const ButtonRow& row,
                bool hovered) {
  drawPlate(img, x0, row.top, x0 + 256, row.bottom, hovered ? kButtonHoverLook : kButtonLook);
  TextStyle style = hovered ? kButtonHoverText : kButtonText;
  style.size = row.textSize;
  if (row.textSize < 20) style.outlineRadius = 1.0f, style.shadowOffset = 1;
  float cy = (row.top + row.bottom) * 0.5f;
  // Large captions leave room at both ends for the hover arrows.
  const bool large = row.textSize >= 20;
  drawText(img, faces.bold, text, style, x0 + 128.0f, cy, large ? 188 : 236);
  if (hovered && large)
    for (int side : {-1, 1}) {
      float tip = x0 + 128.0f + side * 114.0f, back = tip - side * 10.0f;
      for (int y = -9; y <= 9; ++y)
        drawLine(img, back, cy + y, tip - side * std::abs(y) * 10.0f / 9.0f, cy + y, 1.0f,
                 rgb(255, 200, 80));
    }
}

// Plates without a caption, for buttons and panels whose text the program draws (the level
// editor's): stretched from their middles, so the rounded corners keep their size. They share a
// row no other picture uses, a quarter of the sheet's width each (a button, its hovered look, a
// riveted panel), with a gap to the pictures above and below, so that no picture's edge samples
// them.
constexpr int BLANK_TOP = 392, BLANK_BOTTOM = 456, BLANK_WIDTH = 128;
constexpr int BLANK_BUTTON = 0, BLANK_BUTTON_HOVER = 128, BLANK_PANEL = 256;  // their left edges

void drawBlankPlates(Image& img) {
  drawPlate(img, BLANK_BUTTON, BLANK_TOP, BLANK_BUTTON + BLANK_WIDTH, BLANK_BOTTOM, kButtonLook);
  drawPlate(img, BLANK_BUTTON_HOVER, BLANK_TOP, BLANK_BUTTON_HOVER + BLANK_WIDTH, BLANK_BOTTOM,
            kButtonHoverLook);
  const PlateLook panel{rgb(58, 64, 74), rgb(22, 24, 30), rgb(120, 96, 50), rgb(0, 0, 0, 0)};
  drawPlate(img, BLANK_PANEL, BLANK_TOP, BLANK_PANEL + BLANK_WIDTH, BLANK_BOTTOM, panel);
  drawRivets(img, BLANK_PANEL, BLANK_TOP, BLANK_PANEL + BLANK_WIDTH, BLANK_BOTTOM);
}

Image buttonSheet(Faces& faces, const Texts& texts) {
  Image img(SHEET_SIDE, SHEET_SIDE);
  for (const ButtonRow& row : kButtons) {
    const std::string& text = textFor(texts, row.key);
    drawButton(img, faces, text, 0, row, false);
    drawButton(img, faces, text, 256, row, true);
  }
  drawBlankPlates(img);
  return img;
}

std::vector<PreviewCell> rowCells(std::initializer_list<PreviewCell> cells) {
  return std::vector<PreviewCell>(cells);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------------------------

bool writeMenuSheets(const Context& ctx) {
  Faces faces;
  std::string error;
  Texts texts;
  if (!faces.regular.open(ctx.fontRegular, error) || !faces.bold.open(ctx.fontBold, error)) {
    std::fprintf(stderr, "mediagen: %s\n", error.c_str());
    return false;
  }
  if (!loadTexts(ctx.assetsDir, texts)) return false;

  Image logo = logoSheet(faces, texts);
  bleedTransparentColour(logo, 2);
  bool ok = writeFile(ctx.outDir + "/m4kalogo.tx2", encodeTx2(flippedVertically(logo)));
  ok = writePreview(ctx, "m4kalogo", logo,
                    rowCells({{0, 0, 512, 256},
                              {0, 256, 512, 384},
                              {0, 384, 256, 448},
                              {256, 384, 512, 448},
                              {0, 448, 512, 512}})) &&
       ok;

  Image buttons = buttonSheet(faces, texts);
  bleedTransparentColour(buttons, 2);
  ok = writeFile(ctx.outDir + "/buttons.tx2", encodeTx2(flippedVertically(buttons))) && ok;
  std::vector<PreviewCell> cells;
  for (const ButtonRow& row : kButtons)
    for (int x0 : {0, 256}) cells.push_back({x0, row.top, x0 + 256, row.bottom});
  for (int x0 : {BLANK_BUTTON, BLANK_BUTTON_HOVER, BLANK_PANEL})
    cells.push_back({x0, BLANK_TOP, x0 + BLANK_WIDTH, BLANK_BOTTOM});
  ok = writePreview(ctx, "buttons", buttons, cells) && ok;
  return ok;
}

}  // namespace media
