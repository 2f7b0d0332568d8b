#pragma once
#include <QCursor>
#include <QString>
#include <utility>
#include <vector>

#include "framework/Picture.h"

// The program's fixed pictures, files of the resource folder. Each accessor reads its file on the
// first call that can read it and from then on returns that same shared picture (a change one caller
// makes is seen by all). Nothing comes back while the file is missing or unreadable, without any
// message, and the next call tries again.

// Grid row and window pictures.
framework::PicturePtr x_quicktime(); // quicktime.jpg, white transparent
framework::PicturePtr x_LindvarStartup(); // LindvarStartup.jpg, masked with x_LindvarStartupMaski
// The start-up picture's mask (`maski` mask).
framework::PicturePtr x_LindvarStartupMaski(); // LindvarStartupMaski.jpg
framework::PicturePtr x_palette(); // palette.png, white transparent
framework::PicturePtr x_page_world(); // page_world.png, white transparent
framework::PicturePtr x_email1(); // email.png, white transparent
// Tree pictures (`tré` tree).
framework::PicturePtr x_tre1(); // tre1.png
framework::PicturePtr x_tre2(); // tre2.png
framework::PicturePtr x_tre4(); // tre4.png
framework::PicturePtr x_fathersibling(); // fathersibling.gif
framework::PicturePtr x_fullsibling(); // fullsibling.gif
framework::PicturePtr x_mothersibling(); // mothersibling.gif
framework::PicturePtr x_family(); // family.gif, white transparent
framework::PicturePtr x_newdb(); // newdb.gif, white transparent
framework::PicturePtr x_person(); // person.gif, white transparent
framework::PicturePtr x_viewtree(); // viewtree.gif, white transparent
framework::PicturePtr x_noperson(); // noperson.jpg, white transparent
framework::PicturePtr x_sound(); // sound.png
framework::PicturePtr x_bookmark_black(); // bookmark_black.png
framework::PicturePtr x_IconsLindvar_v10_009(); // IconsLindvar_v1.0_009.jpg

// Faces and masks of the small add, remove and action buttons (the button draws each mask picture
// into its face's mask).
framework::PicturePtr x_AddImage();
framework::PicturePtr x_Add_mask();
framework::PicturePtr x_Add_Pressed();
framework::PicturePtr x_Add_Pressed_mask();
framework::PicturePtr x_Add_Disabled();
framework::PicturePtr x_Add_Disabled_mask();
framework::PicturePtr x_RemoveImage();
framework::PicturePtr x_Remove_mask();
framework::PicturePtr x_Remove_Pressed();
framework::PicturePtr x_Remove_Pressed_mask();
framework::PicturePtr x_Remove_Disabled();
framework::PicturePtr x_Remove_Disabled_mask();
framework::PicturePtr x_ActionImage();
framework::PicturePtr x_Action_mask();
framework::PicturePtr x_Action_Pressed();
framework::PicturePtr x_Action_Pressed_mask();

// The column-resize cursor (a two-headed horizontal arrow, "adjust.png" of the resource folder),
// loaded once and kept. While its picture cannot be loaded this is the default arrow cursor, which
// is what a grid shows when it has no cursor of its own; adjustLoaded() tells the two apart.
QCursor adjust();
bool adjustLoaded();

namespace NamedPictures {
// The file name behind each accessor, as (accessor name, file name), in the order above.
const std::vector<std::pair<const char*, const char*>>& files();
// Forgets every loaded picture and the cursor (program end; tests that swap the resource folder).
void releaseAll();
} // namespace NamedPictures
