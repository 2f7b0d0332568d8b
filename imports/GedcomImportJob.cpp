#include "imports/GedcomImportJob.h"

#include <QFileInfo>

#include "imports/GedcomSaver.h"
#include "model/EtPersonuListi.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

void importer::run() {
    GedcomReader reader(win.staging());
    GedcomImportView* view = win.m_view;
    QString error;
    const bool ok = reader.readFile(
        win.m_gedcom, win.m_encoding,
        [view, &job = win](const GedcomReader::Counts& c) {
            job.m_counts = c;
            if (view) view->readingProgress(c);
        },
        &error);
    win.m_counts = reader.counts();
    if (!ok) {
        win.finished(false, Tungumal::kGedcomFile() + ": " + error);
        return;
    }
    // A file read in the wrong encoding (UTF-16 read as 8-bit text, for one) gives lines but no
    // record: say so instead of writing an empty database.
    const auto& c = win.m_counts;
    if (c.persons == 0 && c.families == 0 && c.notes == 0 && c.sources == 0) {
        win.finished(false, Tungumal::kGedcomNoRecords());
        return;
    }
    if (view) view->readingDone(win.m_counts);
    win.save();
}

void saving::run() {
    GedcomSaver saver(win.staging());
    const QString target = QFileInfo(win.m_database).absoluteFilePath();
    FamilyFile& family = FamilyFile::current();
    // The pass writes through a connection of its own. Only when the new file is to take the place
    // of the program's open file is the program's connection to that file closed, once the new
    // file is complete: a failed or cancelled import leaves the program in its file. The new file
    // is announced as soon as the program's file changes, so the windows of the one open until now
    // close before anything reads the new one.
    bool announced = false;
    auto useNewFile = [&family, &target, &announced] {
        announced = true;
        family.useFile(std::make_shared<framework::FolderItem>(target));
    };
    saver.setBeforeReplacing([&family, &target, &useNewFile] {
        if (family.dbfile && QFileInfo(family.dbfile->path()) == QFileInfo(target)) {
            useNewFile();
            family.closeConnection();
        }
    });
    GedcomImportView* view = win.m_view;
    QString error;
    const bool ok = saver.save(
        target,
        [view](const QString& text) {
            if (view) view->savingProgress(text);
        },
        &error);
    if (ok) {
        // The new file is the program's from now on: the next data operation opens it.
        family.closeConnection();
        if (!announced) useNewFile();
    }
    // The staged lists are done with; the people list is filled again from the new database.
    Module1::glPersonuListi = nullptr;
    Module1::glGiftingaListi = nullptr;
    Module1::glHeimildaListi = nullptr;
    Module1::glUpplysingaListi = nullptr;
    Module1::glmidlalisti = nullptr;
    Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
    win.finished(ok, error);
}

GedcomImportJob::GedcomImportJob(GedcomImportView* view) : m_view(view), m_staging(std::make_shared<GedcomStaging>()) {}

GedcomImportJob::~GedcomImportJob() { cancel(); }

bool GedcomImportJob::running() const {
    return (m_importer && m_importer->isRunning()) || (m_saving && m_saving->isRunning());
}

void GedcomImportJob::start(const QString& gedcom, const QString& database, GedcomCharsets::Encoding encoding) {
    if (running()) return;
    m_gedcom = gedcom;
    m_database = database;
    m_encoding = encoding;
    m_counts = {};
    m_succeeded = false;
    m_error.clear();
    m_seconds = 0;
    m_staging = std::make_shared<GedcomStaging>();
    m_staging->makeCurrent();
    m_clock.start();
    m_importer = std::make_unique<importer>(*this);
    m_importer->priority = 8;
    m_importer->Run();
}

void GedcomImportJob::save() {
    m_saving = std::make_unique<saving>(*this);
    m_saving->priority = 8;
    m_saving->Run();
}

void GedcomImportJob::cancel() {
    if (m_importer) m_importer->stopAndWait();
    if (m_saving) m_saving->stopAndWait();
}

void GedcomImportJob::finished(bool ok, const QString& error) {
    m_seconds = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0;
    m_succeeded = ok;
    m_error = error;
    if (m_view) m_view->importDone(ok, error);
}
