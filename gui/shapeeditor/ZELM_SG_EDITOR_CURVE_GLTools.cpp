#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"

void ZELM_SG_EDITOR_CURVE_GL::handleCanvasCommand (int) {}
