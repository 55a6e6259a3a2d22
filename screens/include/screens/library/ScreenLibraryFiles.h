#pragma once
// The files the screen library offers and the keys under which the disk
// cache finds what it knows of them.

#include <string>

#include "zarn/base/String.h"

// ";"-separated patterns of the setup files of every display model and of
// screen packages.
const zarn::String& screenLibrarySetupPatterns();
// The same with single-screen files: what a folder of the library lists.
const zarn::String& screenLibraryFolderPatterns();
// 40 lower-case hexadecimal digits of the SHA-1 of the path in UTF-8.
std::string screenLibraryPathKey(const zarn::String& path);
// 40 lower-case hexadecimal digits of the SHA-1 of the file's bytes; throws
// what reading the file throws.
std::string screenLibraryContentKey(const zarn::String& path);
