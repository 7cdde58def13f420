/*
 * Runs the frame loop for one current form at a time. A change of form is only a request in
 * m_nextForm; run compares it with m_currentForm between frames and lets switchForm carry it out,
 * so a form stays current for the whole frame that replaces it. The loop ends once the current
 * form is null.
 */
#include "vek/gui/cenginegui.hpp"

namespace vek::gui {

CEngineGUI::CEngineGUI(sf::RenderWindow* window) : m_window(window) {}

void CEngineGUI::addForm(const std::string& name, TForm* form)
{
    m_forms[name] = form;
}

TForm* CEngineGUI::getForm(const std::string& name) const
{
    const auto it = m_forms.find(name);
    return it == m_forms.end() ? nullptr : it->second;
}

void CEngineGUI::switchForm()
{
    // The old form is hidden before the new one is shown; a disabled form gets neither call.
    if (m_currentForm && m_currentForm->isEnabled()) {
        m_currentForm->onHide();
    }
    m_currentForm = m_nextForm;
    if (m_currentForm && m_currentForm->isEnabled()) {
        m_currentForm->onShow();
    }
}

void CEngineGUI::run(const std::string& name)
{
    run(getForm(name));
}

void CEngineGUI::run(TForm* form)
{
    m_nextForm = form;
    if (m_nextForm != m_currentForm) {
        switchForm();
    }
    while (m_currentForm) {
        if (!m_window || !m_window->isOpen()) {
            // A closed window ends the loop through the normal switch, so an enabled form still
            // gets onHide.
            m_nextForm = nullptr;
        } else {
            runFrame();
        }
        if (m_nextForm != m_currentForm) {
            switchForm();
        }
    }
}

void CEngineGUI::runFrame()
{
    TForm* const forms[] = {m_currentForm};

    for (TForm* form : forms) {
        if (form) {
            form->onFrameBegin();
        }
    }
    sf::Event event;
    // Checked before every poll because handling an event may close the window.
    while (m_window->isOpen() && m_window->pollEvent(event)) {
        for (TForm* form : forms) {
            if (form && form->isVisible() && form->isEnabled() && form->onEvent(event)) {
                break;
            }
        }
    }
    for (TForm* form : forms) {
        if (form) {
            form->onFrameEnd();
        }
    }
    if (m_currentForm) {
        m_currentForm->render(*m_window);
    }
    m_window->display();
}

}  // namespace vek::gui
