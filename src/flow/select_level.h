#pragma once
// SelectLevel: a plain list of level buttons gated by the progress mark "levelReached": button i
// (0-based) is enabled only while i + 1 <= mark. Erasing the progress re-reads the mark and
// disables buttons again; it never enables one.

#include <vector>

#include "engine/object.h"

namespace sky {

class Button;
class LevelLoader;

class SelectLevel : public Behaviour {
 public:
  Ref<LevelLoader> levelLoader;
  std::vector<Ref<Button>> levelButtons;
  int noRealLevels = 2;  // the scenes before level 1

  void Start() override;
  // Opens the scene with build index `level_buildindex` + noRealLevels.
  void Select(int level_buildindex);
  // Erases every saved entry, then gates the buttons by the (now default) mark.
  void DeleteProgress();

 private:
  void DisableUnreached();
};

}  // namespace sky
