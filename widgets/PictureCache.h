#pragma once
#include <QPointer>
#include <QString>
#include <memory>

#include "framework/Picture.h"
#include "framework/Thread.h"

class EtPerson;
class ReflectionCanvas;
class pictureViewer;

// The picture cache: table "pictures" of the database file holds scaled copies of persons'
// pictures, keyed by the main picture's stored path ("noperson" for persons without one), as JPEG
// bytes written as quoted-printable text. Rows are read in the order they were stored; a row that
// does not decode counts as missing and is removed, so the next drawing stores a good one.
namespace Module1 {

// The cached picture stored under `name`, or nothing when no stored row decodes.
framework::PicturePtr getPictureFromDatabase(const QString& name);

// Starts one picture-drawing thread for the person (nothing: the no-person picture) and returns at
// once. The thread shows the person's cached picture, or scales the main picture (137 pixels wide
// without a canvas) and stores it first, then gives it to the canvas and the viewer.
// `picture` and `resize` are kept by the thread and change nothing in what it draws.
void teiknaACanvas(std::shared_ptr<EtPerson> person, ReflectionCanvas* canvas, framework::PicturePtr picture,
                   bool resize, pictureViewer* viewer);

// Reads a picture file for showing at no more than the given size: a JPEG is decoded at a reduced
// scale (1/2, 1/4 or 1/8) while that stays at least twice the size asked for. Nothing when the
// file is missing or is no readable picture. `originalSize` (when given) receives the file's own
// picture size.
framework::PicturePtr openPictureForSize(const QString& path, int width, int height, QSize* originalSize = nullptr);

// A picture `height` pixels high (width in proportion) made from a picture file, decoded at a
// reduced scale and then scaled bilinearly. Nothing when the file cannot be read.
framework::PicturePtr thumbnailFromFile(const QString& path, int height);

// The number of picture-drawing threads that have not ended yet.
int runningDrawingThreads();

} // namespace Module1

// The picture-drawing thread: finds the person's picture in the cache, or scales and stores it, and
// shows it in a reflection canvas, a picture viewer or both. Created and started by
// Module1::teiknaACanvas; it frees itself when its run has ended.
class EtTeiknaACanvas : public framework::Thread {
public:
    QPointer<ReflectionCanvas> c;
    double hlutfall = 0; // the scale ratio of the main picture (`hlutfall` ratio)
    int nyttx = 0; // the scaled width (`nýtt` new)
    int nytty = 0; // the scaled height
    framework::PicturePtr p;
    framework::PicturePtr p2;
    std::shared_ptr<EtPerson> pers; // the person whose picture is drawn (`pers` person)
    QPointer<pictureViewer> pviewer;
    bool resize = true;

protected:
    void run() override;
};
