#pragma once
// Profile: the avatar chooser, the default panel of the shop scene. It shows the owned skins as
// a row of avatars in catalogue order (skins bought during the visit are appended), tints the one
// in use, shows it large and stores a new pick in the skin selection keys, which the character
// wears from the next level on. The avatars come from the shop's item list, so both show the
// same pictures; the shop must be built before the panel (create the shop's object first).

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/ui_types.h"

namespace sky {

class Image;

// One owned skin on the panel, named by its picture (the shop item's Image).
struct Avatar {
  std::string Image;
};

class Profile : public Behaviour {
 public:
  // The live profile panel; null when none is open.
  static Ref<Profile> Instance;

  // Skin number of the stored choice when the panel was created; 0: none stored.
  int skinIndex = 0;
  std::vector<Avatar> AvatarsList;
  // An avatar entry is itself a button; its own picture is the tinted highlight and its child 1
  // holds the skin's picture.
  Prefab AvatarUITemplate;
  Ref<GameObject> AvatarsScrollView;  // entry k is its child k
  Ref<GameObject> g;                  // the entry created last
  int newSelectedIndex = 0;
  int previousSelectedIndex = 0;
  UiColor ActiveAvatarColor = UiColor::White();
  UiColor DefaultAvatarColor = UiColor::White();
  Ref<Image> CurrentAvatar;

  // Appends an avatar for the picture and its entry, clickable at once.
  void AddAvatar(const std::string& img);
  void OnAvatarClick(int AvatarIndex) { SelectAvatar(AvatarIndex); }
  void SelectAvatar(int AvatarIndex);
  // Stores the selection key of the skin shown large (clearing the other 18 first).
  void ChangeSkinPrefs();
  void DeleteOldSkins();
  // The skin number of the stored choice: the last selection key (in catalogue order) that is 1.
  int GetSkinIndex() const;
  // The position of the stored choice's avatar, or 0.
  int GetCurrentSavedSkin() const;
  void GetAvailableAvatars();

  // The entry of avatar `position`, or null.
  GameObject* Entry(int position) const;

  void Awake() override;
  void Start() override;
};

}  // namespace sky
