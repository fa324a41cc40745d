#include "presentation/open_link.h"

#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {

void OpenLink::DeleteSavedData() {
  // One store operation; the frame's flush writes it in one transaction with whatever else this
  // frame changed, so a kill never leaves half of the erase on disk.
  scene().prefs().DeleteAll();
}

}  // namespace sky
