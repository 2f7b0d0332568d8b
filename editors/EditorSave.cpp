#include "editors/EditorSave.h"

namespace EditorSave {

Attempt::Attempt() = default;

Attempt::~Attempt() {
    if (!m_done) fail();
}

bool Attempt::write(const std::function<bool()>& step) {
    if (m_failed) return false;
    if (!step()) m_failed = true;
    return !m_failed;
}

void Attempt::onFailure(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

bool Attempt::commit() {
    if (m_done) return !m_failed;
    if (m_failed || (m_tx.active() && !m_tx.commit())) { // a failed commit has told the user
        fail();
        return false;
    }
    m_done = true;
    m_undo.clear();
    return true;
}

void Attempt::fail() {
    m_failed = true;
    m_done = true;
    m_tx.rollback();
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) (*it)();
    m_undo.clear();
}

} // namespace EditorSave
