/*
 * Forwards typed C++ calls to a plug-in object whose methods and properties are reached by name.
 * Each proxy holds one instance, made by createPluginInstance() or handed in and filtered by
 * checked(); a method is named by its full signature text, and results are converted back to
 * pictures, bytes, numbers or objects. Without an instance the calls do nothing or return null,
 * empty, false or 0. SaveToFile() and SaveToStream() return nothing, so status() is read after
 * them.
 */
#include "JpegCodec.h"

#include "JpegData.h"

namespace framework {

namespace {
// Lets a null instance through and turns one of another class into null, so a wrong instance makes
// the proxy unavailable. status() relies on this when it casts the instance data.
PluginInstancePtr checked(PluginInstancePtr p, const char* className) {
    if (p && p->className().compare(QLatin1String(className), Qt::CaseInsensitive) != 0) return nullptr;
    return p;
}
// A result object of another class than Picture becomes null through the cast.
PicturePtr asPicture(const PluginValue& v) { return std::dynamic_pointer_cast<Picture>(pluginObject(v)); }
} // namespace

JpegImporter::JpegImporter() : m_instance(createPluginInstance(QStringLiteral("JpegImporter"))) {}
JpegImporter::JpegImporter(PluginInstancePtr instance) : m_instance(checked(std::move(instance), "JpegImporter")) {}

PicturePtr JpegImporter::OpenFromString(const QByteArray& data) {
    if (!m_instance) return nullptr;
    return asPicture(m_instance->call(QStringLiteral("OpenFromString(data as String) as Picture"), {data}));
}

PicturePtr JpegImporter::OpenFromFile(const FolderItemPtr& f) {
    if (!m_instance) return nullptr;
    return asPicture(m_instance->call(QStringLiteral("OpenFromFile(f as FolderItem) as Picture"), {ObjectPtr(f)}));
}

PicturePtr JpegImporter::OpenFromStream(const ObjectPtr& stream) {
    if (!m_instance) return nullptr;
    return asPicture(
        m_instance->call(QStringLiteral("OpenFromStream(stream as IBinaryStreamReader) as Picture"), {stream}));
}

bool JpegImporter::Grayscale() const {
    return m_instance && pluginBool(m_instance->property(QStringLiteral("Grayscale")));
}

ObjectPtr JpegImporter::ProgressHandler() const {
    return m_instance ? pluginObject(m_instance->property(QStringLiteral("ProgressHandler"))) : nullptr;
}

void JpegImporter::setProgressHandler(const ObjectPtr& handler) {
    if (m_instance) m_instance->setProperty(QStringLiteral("ProgressHandler"), handler);
}

JpegExporter::JpegExporter() : m_instance(createPluginInstance(QStringLiteral("JpegExporter"))) {}
JpegExporter::JpegExporter(PluginInstancePtr instance) : m_instance(checked(std::move(instance), "JpegExporter")) {}

QByteArray JpegExporter::SaveToString(const PicturePtr& image) {
    if (!m_instance) return QByteArray();
    return pluginString(
        m_instance->call(QStringLiteral("SaveToString(image as Picture) as String"), {ObjectPtr(image)}));
}

void JpegExporter::SaveToFile(const PicturePtr& image, const FolderItemPtr& f) {
    if (m_instance)
        m_instance->call(QStringLiteral("SaveToFile(image as Picture,f as FolderItem)"),
                         {ObjectPtr(image), ObjectPtr(f)});
}

void JpegExporter::SaveToStream(const PicturePtr& image, const ObjectPtr& stream) {
    if (m_instance)
        m_instance->call(QStringLiteral("SaveToStream(image as Picture,stream as IBinaryStreamReader)"),
                         {ObjectPtr(image), stream});
}

// Reads the status straight from the instance's memory, laid out as JpegExporterData, because no
// property exposes it. Without an instance the 0 equals kJpegStatusOK, so ask isAvailable() to
// tell the two apart.
int JpegExporter::status() const {
    if (!m_instance) return 0;
    return static_cast<const JpegExporterData*>(m_instance->instanceData())->status;
}

// Makes a getter and a setter named after the plug-in's property: EYK_INT_PROPERTY(Quality)
// defines Quality() and setQuality(), and #Name turns the argument into the text "Quality" for the
// lookup. Renaming the argument therefore also changes the property asked for.
#define EYK_INT_PROPERTY(Name) \
    int JpegExporter::Name() const { return m_instance ? pluginInt(m_instance->property(QStringLiteral(#Name))) : 0; } \
    void JpegExporter::set##Name(int value) { \
        if (m_instance) m_instance->setProperty(QStringLiteral(#Name), qint32(value)); \
    }
#define EYK_BOOL_PROPERTY(Name) \
    bool JpegExporter::Name() const { return m_instance && pluginBool(m_instance->property(QStringLiteral(#Name))); } \
    void JpegExporter::set##Name(bool value) { \
        if (m_instance) m_instance->setProperty(QStringLiteral(#Name), value); \
    }

EYK_INT_PROPERTY(Quality)
EYK_BOOL_PROPERTY(Baseline)
EYK_BOOL_PROPERTY(Progressive)
EYK_INT_PROPERTY(SmoothingFactor)
EYK_BOOL_PROPERTY(Grayscale)

#undef EYK_INT_PROPERTY
#undef EYK_BOOL_PROPERTY

ObjectPtr JpegExporter::ProgressHandler() const {
    return m_instance ? pluginObject(m_instance->property(QStringLiteral("ProgressHandler"))) : nullptr;
}

void JpegExporter::setProgressHandler(const ObjectPtr& handler) {
    if (m_instance) m_instance->setProperty(QStringLiteral("ProgressHandler"), handler);
}

} // namespace framework
