#pragma once
#include <QPainter>
#include <QString>

class QPrinter;

namespace framework {

// One print on a printer, painted through painter() between begin() and finish(). A print to a
// PDF file is made under a name of its own beside the chosen one (".NAME.PID-N.part", with the
// permissions of the file it will replace) and takes the chosen name only when it is complete, so
// a print that fails or is dropped leaves whatever had that name as it was, and nothing beside it.
class PrintJob {
public:
    explicit PrintJob(QPrinter& printer);
    ~PrintJob(); // a print begun and neither finished nor dropped is dropped
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Starts painting on the printer: false when the print cannot start (nothing is left behind).
    bool begin();
    QPainter& painter() { return m_painter; }
    // Ends the print: true when every page reached the printer, a PDF file whole and in its place.
    // False when the painting failed, the printer reported an error, or the file came out cut short
    // (a full disk) or could not take its name; the earlier file is then untouched.
    bool finish();
    // Drops the print: a printer's engine that cannot take back what it was given sends the pages
    // made so far; a PDF file made so far is removed.
    void abandon();
    // Why the last begin() or finish() failed, where it is known: a folder that takes no new file, a
    // PDF file that came out cut short, or one that could not take its name. "" otherwise.
    const QString& failureReason() const { return m_failure; }
    // `failed` (what the user asked for could not be printed), followed by failureReason() where
    // one is known.
    QString failureText(const QString& failed) const;

private:
    void restoreTarget(); // the printer names the chosen file again; the partial one is removed
    QPrinter& m_printer;
    QPainter m_painter;
    QString m_target; // the chosen PDF file; empty for a printer
    QString m_partial; // the file the PDF is made in
    QString m_failure;
    bool m_running = false;
};

} // namespace framework
