#include "model/DateText.h"

namespace DateText {

namespace {
bool isPresent(const QString& part) { return !part.isEmpty() && part != QLatin1String("0"); }
} // namespace

QString fromTexts(const QString& day, const QString& month, const QString& year,
                  const framework::Dictionary<QString>& monthNames) {
    QString text;
    if (isPresent(day)) text = day;
    if (isPresent(month))
        if (auto name = monthNames.find(month)) text += QLatin1Char(' ') + *name;
    if (isPresent(year)) text += QLatin1Char(' ') + year;
    return text;
}

QString fromNumbers(int day, int month, int year, const framework::Dictionary<QString>& monthNames) {
    if (day == 0 && month == 0 && year == 0) return QString();
    QString text = QString::number(day) + QLatin1Char(' ');
    if (auto name = monthNames.find(QString::number(month))) text += *name;
    text += QLatin1Char(' ') + QString::number(year);
    return text;
}

} // namespace DateText
