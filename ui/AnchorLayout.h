#pragma once
// Anchoring of a dialog's controls: when the dialog grows beyond its template
// size, anchored controls stretch or move with its right and bottom edges.
#include <cstdint>
#include <vector>

// How a control follows the dialog; the flags combine.
enum AnchorFlags : std::uint32_t {
  kAnchorNone = 0,
  kAnchorWidth = 1u << 0,     // right edge follows the dialog's width
  kAnchorHeight = 1u << 1,    // bottom edge follows the dialog's height
  kAnchorMoveDown = 1u << 2,  // top and bottom edges follow the dialog's height
};

struct AnchorRule {
  int controlId;
  std::uint32_t flags;
};

// A rectangle in client pixels, right and bottom exclusive.
struct LayoutRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

struct LayoutSize {
  int width = 0;
  int height = 0;
};

// Where an anchored control goes for a dialog of clientSize. Below the
// template size the template layout is kept.
LayoutRect AnchoredRect(const LayoutRect& templateRect, std::uint32_t flags, const LayoutSize& templateSize,
                        const LayoutSize& clientSize);

// The anchored controls of one dialog with their template rectangles,
// recorded once when the dialog is created.
class AnchorLayout {
 public:
  struct Placement {
    int controlId;
    LayoutRect rect;
  };

  void SetTemplateSize(const LayoutSize& size) { templateSize_ = size; }
  void Add(int controlId, std::uint32_t flags, const LayoutRect& templateRect);

  // The rectangle of every anchored control, in the order they were added.
  std::vector<Placement> Arrange(const LayoutSize& clientSize) const;

 private:
  struct Control {
    int controlId;
    std::uint32_t flags;
    LayoutRect templateRect;
  };

  LayoutSize templateSize_;
  std::vector<Control> controls_;
};
