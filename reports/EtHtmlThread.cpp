/*
 * Runs a fiber that writes the web site into one folder and passes the writer's progress on to a
 * dialog, if there is one.
 */
#include "reports/EtHtmlThread.h"

#include <QProgressBar>

#include "reports/winWeb.h"

void EtHtmlThread::init(winWeb* dialog) {
    mywin = dialog;
    f = dialog ? dialog->f : QString();
    finished = false;
    Run();
}

void EtHtmlThread::start(const QString& folder) {
    mywin = nullptr;
    f = folder;
    finished = false;
    Run();
}

void EtHtmlThread::run() {
    finished = false;
    result = {};
    if (f.isEmpty()) {
        finished = true;
        return;
    }
    EtHtmlSiteWriter writer;
    // The writer yields between lines, so the dialog can be gone by now; the QPointer then reads
    // null and the writing goes on.
    writer.onTotal = [this](int n) {
        if (!mywin) return;
        mywin->ProgressBar1->setMaximum(n);
        mywin->heildarfjoldi = n;
    };
    writer.onPageBegin = [this](int i, const QString& name) {
        if (!mywin) return;
        mywin->ProgressBar1->setValue(i);
        mywin->innlestur = name;
    };
    writer.onPageDone = [this](int i) {
        if (mywin) mywin->personucount = i;
    };
    result = writer.write(f);
    finished = true;
}
