#pragma once
// LevelSelector: the level-select map's memory of where things stand. When the map opens it puts
// the character back where it was when the player last picked a level (the first visit keeps the
// scene's x and stands the character at y = 1), restores the listed boxes, and gates its list of
// buttons by the progress mark "levelReached" (button i is enabled while i + 1 <= mark). Picking a
// level stores the character's and the boxes' places, then loads the level's scene.
//
// Developer keys (only in runs started with --dev): M erases every saved entry, B logs the mark.

#include <vector>

#include "engine/object.h"

namespace sky {

class Button;
class LevelLoader;
class saveBoxPosition;

class LevelSelector : public Behaviour {
 public:
  Ref<LevelLoader> loader;
  int noRealLevels = 2;  // the scenes before level 1
  std::vector<Ref<Button>> levelButtons;
  std::vector<Ref<GameObject>> levelBoxes;  // box i shows once the mark passes i + 1
  Ref<GameObject> player;
  float playerPos_X = -5;  // always replaced when the map opens
  float playerPos_Y = 0;
  std::vector<Ref<saveBoxPosition>> BoxSavers;

  void Start() override;
  void Update() override;

  // Opens the scene with build index `level_buildIndex` + noRealLevels, after SavePosition.
  void Select(int level_buildIndex);
  // Places the character from the saved position and restores every box.
  void LoadPosition();
  // Stores the character's position and every box, with the log lines.
  void SavePosition();
};

}  // namespace sky
