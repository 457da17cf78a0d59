/// @file
/// Orbanix umbrella header: everything a game needs. Link with -lorbanix.
#ifndef ORBANIX_ORBANIX_H
#define ORBANIX_ORBANIX_H

#include <orbanix/animation.h>
#include <orbanix/application.h>
#include <orbanix/color.h>
#include <orbanix/export.h>
#include <orbanix/font.h>
#include <orbanix/fsm.h>
#include <orbanix/graph.h>
#include <orbanix/gui.h>
#include <orbanix/gui_loader.h>
#include <orbanix/gui_richtext.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/image.h>
#include <orbanix/ini.h>
#include <orbanix/input.h>
#include <orbanix/log.h>
#include <orbanix/mesh.h>
#include <orbanix/music.h>
#include <orbanix/pad.h>
#include <orbanix/particle.h>
#include <orbanix/process.h>
#include <orbanix/random.h>
#include <orbanix/rect.h>
#include <orbanix/refcounter.h>
#include <orbanix/renderobj.h>
#include <orbanix/resmanager.h>
#include <orbanix/resource.h>
#include <orbanix/shader.h>
#include <orbanix/sound.h>
#include <orbanix/sprite.h>
#include <orbanix/system.h>
#include <orbanix/texture.h>
#include <orbanix/textureani.h>
#include <orbanix/timer.h>
#include <orbanix/vector.h>
#include <orbanix/video.h>
#include <orbanix/wintypes.h>
#include <orbanix/xml.h>

#endif
