#pragma once
// Sizes of library thumbnails.

// The height at which a picture of (pictureWidth, pictureHeight) fills the
// requested size keeping its shape; a negative request side leaves that side
// free. Never larger than the picture.
int fitThumbnailHeight(int requestedWidth, int requestedHeight, int pictureWidth, int pictureHeight);
