#pragma once
#include "reports/EtReportWindow.h"

// The descendant report window: the person's descendants over 1 to 15 generations. The text area
// is editable, so the report can be changed before it is printed.
// `afkomenda skýrsla`: report of descendants.
class afkomendaSkyrsla : public EtReportWindow {
    Q_OBJECT
public:
    afkomendaSkyrsla();

protected:
    QString buildReport(int generations, bool memos) override;
};
