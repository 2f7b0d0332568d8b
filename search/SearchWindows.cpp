/*
 * Fills the find, trace, birthdays and statistics slots of the links with functions that each
 * build a new window. Three of them stay inside init until the window is closed and then delete
 * it; the QPointer becomes null if the window was already destroyed, so nothing is deleted twice.
 */
#include "search/SearchWindows.h"

#include <QPointer>

#include "mainwindow/Window1Links.h"
#include "search/winAfmaeli.h"
#include "search/winFinna.h"
#include "search/winRekjaNytt.h"
#include "search/winStatistics.h"

void registerSearchWindows(Window1Links& links) {
    links.find = [] {
        QPointer<winFinna> window = new winFinna;
        window->init();
        delete window.data();
    };
    links.trace = [](const Window1Links::PersonPtr& first, const Window1Links::PersonPtr& second) {
        QPointer<winRekjaNytt> window = new winRekjaNytt;
        window->init(first, second);
        delete window.data();
    };
    links.birthdays = [] {
        // Not modal: the window frees itself when it closes.
        (new winAfmaeli)->init();
    };
    links.statistics = [](const std::shared_ptr<EtPersonuListi>& list) {
        QPointer<winStatistics> window = new winStatistics;
        window->init(list);
        delete window.data();
    };
}
