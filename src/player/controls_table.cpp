/*
 * Lays out the key table from top to bottom and returns handles to what it made.
 * DefaultDesktopBindings sets which rows appear and in what order, but the key and button texts
 * stay empty here: ControlsPage::RefreshLabels fills them through the returned rows. The cells
 * list carries the buttons for the caller to attach clicks to.
 */
#include "player/controls_table.h"

#include <string>

#include "engine/ui/ui.h"

namespace sky {
namespace {

constexpr float kRowHeight = 60, kRowStep = 64, kHeaderHeight = 46;
// With the widths below, the columns span -870 to -310, -270 to 300 and 320 to 890, so they do not
// overlap. Check these sums when changing a centre or a width.
constexpr float kNameX = -590, kKeysX = 15, kPadX = 605;  // column centres from the page's centre
constexpr float kNameWidth = 560, kCellWidth = 570;
constexpr float kFont = 38;

Text& CellText(Scene& scene, Transform* parent, UiColor color, TextAnchor alignment) {
  return CreateUiObject(scene, "Label", parent, RectDef::Fill(16))
      .AddComponent<Text>(TextDef{.fontSize = kFont, .color = color, .alignment = alignment});
}

// Hands back the button for clicks and sets `label` to the text inside it, which the row keeps for
// later refreshes.
Button& Cell(Scene& scene, Transform* page, const std::string& name, float x, float y,
             Ref<Text>& label) {
  GameObject& cell = CreateUiObject(scene, name, page,
                                    RectDef::Place({0.5f, 1}, {x, y}, {kCellWidth, kRowHeight}));
  cell.AddComponent<Image>(
      ImageDef{.color = UiPalette::kControl, .look = ImageLook::Rounded, .cornerRadius = 18});
  label = CellText(scene, &cell.transform(), UiPalette::kText, TextAnchor::MiddleLeft);
  return cell.AddComponent<Button>();
}

}  // namespace

ControlsTable BuildControlsTable(Scene& scene, Transform* page, float top) {
  ControlsTable table;
  const std::pair<float, const char*> headers[] = {{kKeysX, "Keyboard"}, {kPadX, "Gamepad"}};
  for (const auto& [x, text] : headers)
    CreateUiObject(scene, std::string(text) + "Header", page,
                   RectDef::Place({0.5f, 1}, {x, -top}, {kCellWidth, kHeaderHeight}))
        .AddComponent<Text>(TextDef{.text = text,
                                    .fontSize = 34,
                                    .color = UiPalette::kAccent,
                                    .alignment = TextAnchor::MiddleLeft,
                                    .bold = true});
  // y is measured from the page's top edge and falls going down. With top = 100 the first row sits
  // at -152 and the next at -216, leaving 4 between rows of height 60.
  float y = -top - kHeaderHeight - 6;
  for (const DesktopBinding& b : DefaultDesktopBindings()) {
    const std::string id(DesktopActionId(b.action));
    GameObject& name =
        CreateUiObject(scene, "Action" + id, page,
                       RectDef::Place({0.5f, 1}, {kNameX, y}, {kNameWidth, kRowHeight}));
    CellText(scene, &name.transform(), UiPalette::kTextDim, TextAnchor::MiddleLeft).text =
        std::string(DesktopActionName(b.action));
    ControlsRow row{.action = b.action, .keys = {}, .buttons = {}};
    table.cells.emplace_back(b.action, &Cell(scene, page, "Bind" + id, kKeysX, y, row.keys));
    table.cells.emplace_back(b.action, &Cell(scene, page, "BindPad" + id, kPadX, y, row.buttons));
    // The row is copied in, so this must follow both Cell calls, which set its two text
    // references.
    table.rows.push_back(row);
    y -= kRowStep;
  }
  return table;
}

}  // namespace sky
