#pragma once
#include <QPointer>
#include <QString>

#include "framework/Thread.h"
#include "reports/EtHtmlSite.h"

class winWeb;

// The web-site writer: a fiber that writes the whole site (EtHtmlSiteWriter) into a folder,
// reporting its progress into the dialog that started it. Without a dialog (the headless driver)
// it writes just the same.
class EtHtmlThread : public framework::Thread {
public:
    // Takes the dialog's folder and starts the pass; returns at once.
    void init(winWeb* dialog);
    // Starts the pass into `folder` with no dialog.
    void start(const QString& folder);

    QString f; // the output folder
    QPointer<winWeb> mywin;
    EtHtmlSiteWriter::Result result; // of the last pass that ran to its end
    bool finished = false; // the last pass ran to its end (not stopped)

protected:
    void run() override;
};
