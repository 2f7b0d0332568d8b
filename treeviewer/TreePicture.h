#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "framework/Collections.h"
#include "treecanvas/EtEinstaklingur.h"

class FrameCanvas;
class QPainter;

// Taking a laid-out tree off the screen: the rendering of one piece of it into any painter (a
// picture tile, a printed page, a zoomed view), and how the tree is cut into pieces and tile files.
// Everything goes through the painter's transform: no picture larger than the target is made.
namespace treepicture {

// Tiles of the picture export are this many pixels wide and high.
constexpr int kTileSize = 2000;

// The pieces that cover a tree of extent maxX by maxY when each piece covers pieceWidth by
// pieceHeight of it: as many rows and columns as it takes (the ceiling, at least one each), so no
// row or column lies wholly beyond the tree.
struct Grid {
    qint64 rows = 1;
    qint64 columns = 1;
};
Grid gridFor(qint64 maxX, qint64 maxY, qint64 pieceWidth, qint64 pieceHeight);
// rows x columns, or the largest 64-bit number when the product is larger still.
qint64 pieceCount(const Grid& grid);

// More tiles than this, or more pages, are made only when the user says so: a tree of a hundred
// generations would need more of them than any disk or printer holds.
constexpr qint64 kTilesWithoutAsking = 10000;
constexpr qint64 kPagesWithoutAsking = 1000;

// The base name of the tile files: the chosen file name with the first occurrence of the
// extension (".jpeg" or ".png", any letter case) removed.
QString baseName(const QString& chosenName, const QString& extension);
// "base-row-column" and the extension.
QString tileName(const QString& base, qint64 row, qint64 column, const QString& extension);
// The first file (by row, then column) in `folder` named as a tile of `grid` would be, or "".
// Looks at the files the folder holds, never at every tile of the grid.
QString firstExistingTile(const QString& folder, const QString& base, const QString& extension, const Grid& grid);
// The same among the tiles for which `which` (given the tile's path) is true.
QString firstExistingTile(const QString& folder, const QString& base, const QString& extension, const Grid& grid,
                          const std::function<bool(const QString& path)>& which);

// Renders the tree area whose top left corner is (left, top) in tree coordinates and which is
// width x factor by height x factor large, reduced by `factor`, into the rectangle (1, 1, width,
// height) of the painter: the background colour, the grey watermark in the middle, the boxes with
// their lines in list order, and a black border (1 pixel when any box has lines, else 3), all
// scaled alike. `renderer` is a canvas used for its box renderings only (it need not be shown).
// Reduced 8 times or more, where a name would be a pixel or two high, each box is a plain
// rectangle in its title colour.
// With `between` given, `between` is called after each box drawn with its lines (after every few
// boxes where they are plain) and after every FrameCanvas::kLinesBetween lines drawn, at every
// factor: a save or print in progress lets the window work and takes Stop there, so no part of a
// rendering keeps the event loop waiting longer than one box or a few hundred lines take. It may
// throw to end the rendering; the painter is left as it was. The picture is the same with and
// without it.
void draw(QPainter& painter, FrameCanvas& renderer,
          const std::shared_ptr<framework::ObjectArray<EtEinstaklingur>>& boxes, qint64 left, qint64 top, qreal width,
          qreal height, int factor, const std::function<void()>& between = {});

} // namespace treepicture
