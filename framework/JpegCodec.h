#pragma once
#include <QByteArray>

#include "FolderItem.h"
#include "Picture.h"
#include "PluginHost.h"

namespace framework {

// The application's view of the JPEG plug-in's classes. Each proxy makes its own instance from the
// shared plug-in host; without the plug-in isAvailable() is false and every call gives nothing.
//
// Progress handlers are objects with "OnProgress(value as Integer,total as Integer)"; streams are
// objects with "Read(count as Integer) as String" and "EOF() as Boolean" (import) or
// "Write(data as String)" (export): see PluginMethodObject.
class JpegImporter {
public:
    JpegImporter();
    explicit JpegImporter(PluginInstancePtr instance);
    bool isAvailable() const { return bool(m_instance); }
    const PluginInstancePtr& instance() const { return m_instance; }

    // A new picture of 32-bit pixels, or nothing when the data is empty or cannot be decoded.
    PicturePtr OpenFromString(const QByteArray& data);
    PicturePtr OpenFromFile(const FolderItemPtr& f);
    PicturePtr OpenFromStream(const ObjectPtr& stream);

    // Whether the last decode gave a picture without colour.
    bool Grayscale() const;
    ObjectPtr ProgressHandler() const;
    void setProgressHandler(const ObjectPtr& handler);

private:
    PluginInstancePtr m_instance;
};

class JpegExporter {
public:
    JpegExporter();
    explicit JpegExporter(PluginInstancePtr instance);
    bool isAvailable() const { return bool(m_instance); }
    const PluginInstancePtr& instance() const { return m_instance; }

    // JPEG data of the picture; empty when there is no picture, it is 65536 or more pixels wide or
    // high, or encoding fails.
    QByteArray SaveToString(const PicturePtr& image);
    // Writes the picture into the file, replacing its content; a failed save leaves the file as it
    // was (see status()).
    void SaveToFile(const PicturePtr& image, const FolderItemPtr& f);
    void SaveToStream(const PicturePtr& image, const ObjectPtr& stream);

    // Result of the last save: 0, or one of the kJpegStatus values of framework/JpegData.h.
    int status() const;

    int Quality() const;
    void setQuality(int value);
    bool Baseline() const;
    void setBaseline(bool value);
    bool Progressive() const;
    void setProgressive(bool value);
    int SmoothingFactor() const;
    void setSmoothingFactor(int value);
    bool Grayscale() const;
    void setGrayscale(bool value);
    ObjectPtr ProgressHandler() const;
    void setProgressHandler(const ObjectPtr& handler);

private:
    PluginInstancePtr m_instance;
};

} // namespace framework
