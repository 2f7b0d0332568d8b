#pragma once
#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "framework/Thread.h"
#include "imports/GedcomCharsets.h"
#include "imports/GedcomReader.h"
#include "imports/GedcomStaging.h"

class GedcomImportJob;

// What the two passes of an import report to: the import window, or the headless driver.
class GedcomImportView {
public:
    virtual ~GedcomImportView() = default;
    virtual void readingProgress(const GedcomReader::Counts& counts) {}
    // The whole file is read; the saving pass starts next.
    virtual void readingDone(const GedcomReader::Counts& counts) {}
    virtual void savingProgress(const QString& text) {}
    // The import has ended: the database written, or nothing written and `error` says why. Not
    // called when the import was cancelled.
    virtual void importDone(bool ok, const QString& error) {}
};

// The reading pass: a cooperative thread that reads the file into the job's staging and then
// starts the saving pass.
class importer : public framework::Thread {
public:
    explicit importer(GedcomImportJob& job) : win(job) {}

protected:
    void run() override;

private:
    GedcomImportJob& win;
};

// The saving pass: a cooperative thread that writes the staging into the new database.
class saving : public framework::Thread {
public:
    explicit saving(GedcomImportJob& job) : win(job) {}

protected:
    void run() override;

private:
    GedcomImportJob& win;
};

// One GEDCOM import at a time: makes fresh staging lists for every start, runs the reading pass and
// then the saving pass as threads of priority 8, and stops both when cancelled or destroyed.
class GedcomImportJob {
public:
    explicit GedcomImportJob(GedcomImportView* view);
    ~GedcomImportJob();
    GedcomImportJob(const GedcomImportJob&) = delete;
    GedcomImportJob& operator=(const GedcomImportJob&) = delete;

    // Starts reading `gedcom` in `encoding`; the saving pass writes `database`. Does nothing while an
    // import runs. A completed import makes `database` the program's file (Module1::lndvdb, which the
    // next data operation opens, the connection to the open file closed); a failed or cancelled one
    // leaves the program's open file as it was.
    void start(const QString& gedcom, const QString& database, GedcomCharsets::Encoding encoding);
    // Starts the saving pass (the reading pass calls it at the end of the file).
    void save();
    // Stops both passes and waits for them; what was written so far is removed.
    void cancel();
    bool running() const;

    GedcomStaging& staging() { return *m_staging; }
    const GedcomReader::Counts& counts() const { return m_counts; }
    double seconds() const { return m_seconds; }
    bool succeeded() const { return m_succeeded; }
    QString error() const { return m_error; }

private:
    friend class importer;
    friend class saving;
    void finished(bool ok, const QString& error);

    GedcomImportView* m_view;
    std::shared_ptr<GedcomStaging> m_staging;
    std::unique_ptr<importer> m_importer;
    std::unique_ptr<saving> m_saving;
    QString m_gedcom, m_database;
    GedcomCharsets::Encoding m_encoding = GedcomCharsets::Encoding::UTF8;
    GedcomReader::Counts m_counts;
    QElapsedTimer m_clock;
    double m_seconds = 0;
    bool m_succeeded = false;
    QString m_error;
};
