#pragma once
// Graphic and graphic-source properties (GraphicPropertyPolicy,
// GraphicSourcePropertyPolicy, plain or undoable) are edited in a
// GraphicPicker. Registering again changes nothing.

void registerGraphicPropertyEditors();
