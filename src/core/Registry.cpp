/*
 * Keeps the single registry instance and checks every registration before storing it. Each add
 * method builds a description of the entry and refuses an empty function, an empty name where
 * names are used, or a key already taken, and only then stores the entry. refuse records the line
 * in m_problems and the error log and returns false, so the add methods return its result
 * directly. Plain commands and window commands share one id space. Look-ups return the stored
 * functions by value, or empty ones for unknown keys, except command(), which returns a pointer.
 */
#include "core/Registry.h"

#include "core/mdlFile.h"

#include <algorithm>

namespace lwcore {

namespace {

// Named lists keep registration order, so a duplicate name is found by a linear scan rather than a
// hash look-up.
template <typename F>
bool registryHasName(const QList<Named<F>> &list, const QString &name)
{
    return std::any_of(list.begin(), list.end(), [&name](const Named<F> &n) { return n.name == name; });
}

} // namespace

// A function-local static: it is built on the first call, and every later call returns the same
// object.
Registry &Registry::instance()
{
    static Registry r;
    return r;
}

// The line joins what and why, for example "command 1074 registered twice", and stays in
// problems() until clear().
bool Registry::refuse(const QString &what, const QString &why)
{
    const QString line = what + QLatin1Char(' ') + why;
    m_problems.append(line);
    mdlFile::SaveErrorLog(QStringLiteral("Registry."), QStringLiteral("Register"), what, line);
    return false;
}

bool Registry::addCommand(int id, CommandHandler handler)
{
    const QString what = QStringLiteral("command ") + QString::number(id);
    if (!handler)
        return refuse(what, QStringLiteral("registered without a handler"));
    // An id is either handled here or passed on to the active child window, never both, so both
    // command add methods check both tables.
    if (m_commands.contains(id) || m_windowCommands.contains(id))
        return refuse(what, QStringLiteral("registered twice"));
    m_commands.insert(id, std::move(handler));
    return true;
}

bool Registry::addWindowCommand(int id)
{
    const QString what = QStringLiteral("command ") + QString::number(id);
    if (m_commands.contains(id) || m_windowCommands.contains(id))
        return refuse(what, QStringLiteral("registered twice"));
    m_windowCommands.insert(id);
    return true;
}

bool Registry::addDocumentFactory(int softId, DocumentFactory factory)
{
    const QString what = QStringLiteral("record browser of module ") + QString::number(softId);
    if (!factory)
        return refuse(what, QStringLiteral("registered without a factory"));
    if (m_documents.contains(softId))
        return refuse(what, QStringLiteral("registered twice"));
    m_documents.insert(softId, std::move(factory));
    return true;
}

bool Registry::addCommandPanel(int page, CommandPanelFactory factory)
{
    const QString what = QStringLiteral("command panel ") + QString::number(page);
    if (!factory)
        return refuse(what, QStringLiteral("registered without a factory"));
    if (m_panels.contains(page))
        return refuse(what, QStringLiteral("registered twice"));
    m_panels.insert(page, std::move(factory));
    return true;
}

// Unlike the add methods, an absent page is not a problem here: the call only returns false and
// records nothing.
bool Registry::removeCommandPanel(int page)
{
    return m_panels.remove(page) > 0;
}

bool Registry::addNavigationPane(PaneFactory factory)
{
    const QString what = QStringLiteral("navigation pane");
    if (!factory)
        return refuse(what, QStringLiteral("registered without a factory"));
    // Only one navigation pane is kept, and a second registration is refused until clear() resets
    // the factory.
    if (m_navigationPane)
        return refuse(what, QStringLiteral("registered twice"));
    m_navigationPane = std::move(factory);
    return true;
}

bool Registry::addDialog(const QString &name, DialogFactory factory)
{
    const QString what = QStringLiteral("dialog ") + name;
    if (!factory || name.isEmpty())
        return refuse(what, QStringLiteral("registered without a name or a factory"));
    if (m_dialogs.contains(name))
        return refuse(what, QStringLiteral("registered twice"));
    m_dialogs.insert(name, std::move(factory));
    return true;
}

bool Registry::addWindowOpener(const QString &target, WindowOpener opener)
{
    const QString what = QStringLiteral("window opener ") + target;
    if (!opener || target.isEmpty())
        return refuse(what, QStringLiteral("registered without a name or an opener"));
    if (m_openers.contains(target))
        return refuse(what, QStringLiteral("registered twice"));
    m_openers.insert(target, std::move(opener));
    return true;
}

bool Registry::addStartupStep(const QString &name, Job step)
{
    const QString what = QStringLiteral("start-up step ") + name;
    if (!step || name.isEmpty())
        return refuse(what, QStringLiteral("registered without a name or a function"));
    if (registryHasName(m_startupSteps, name))
        return refuse(what, QStringLiteral("registered twice"));
    m_startupSteps.append({name, std::move(step)});
    return true;
}

bool Registry::addLoad(LoadWhen when, const QString &name, LoadStep step)
{
    // Both load kinds share the same checks. A name is checked only against its own list, so the
    // same name may appear once per kind.
    QList<Named<LoadStep>> &list = when == LoadWhen::AccountOpen ? m_accountLoads : m_loginLoads;
    const QString what = (when == LoadWhen::AccountOpen ? QStringLiteral("account load ") : QStringLiteral("login load "))
                         + name;
    if (!step || name.isEmpty())
        return refuse(what, QStringLiteral("registered without a name or a function"));
    if (registryHasName(list, name))
        return refuse(what, QStringLiteral("registered twice"));
    list.append({name, std::move(step)});
    return true;
}

bool Registry::addTimerJob(const QString &name, Job job)
{
    const QString what = QStringLiteral("timer job ") + name;
    if (!job || name.isEmpty())
        return refuse(what, QStringLiteral("registered without a name or a function"));
    if (m_timerJobs.contains(name))
        return refuse(what, QStringLiteral("registered twice"));
    m_timerJobs.insert(name, std::move(job));
    return true;
}

// Returns a pointer into the table, not a copy; nullptr tells an unknown id apart from a
// registered handler.
const CommandHandler *Registry::command(int id) const
{
    const auto it = m_commands.constFind(id);
    return it == m_commands.constEnd() ? nullptr : &it.value();
}

bool Registry::isWindowCommand(int id) const
{
    return m_windowCommands.contains(id);
}

// A module with no factory of its own gets the kAnyModule entry. When that is missing too, value()
// returns an empty function.
DocumentFactory Registry::documentFactory(int softId) const
{
    const auto it = m_documents.constFind(softId);
    if (it != m_documents.constEnd())
        return it.value();
    return m_documents.value(kAnyModule);
}

CommandPanelFactory Registry::commandPanel(int page) const
{
    return m_panels.value(page);
}

PaneFactory Registry::navigationPane() const
{
    return m_navigationPane;
}

DialogFactory Registry::dialog(const QString &name) const
{
    return m_dialogs.value(name);
}

WindowOpener Registry::windowOpener(const QString &target) const
{
    return m_openers.value(target);
}

const QList<Named<LoadStep>> &Registry::loads(LoadWhen when) const
{
    return when == LoadWhen::AccountOpen ? m_accountLoads : m_loginLoads;
}

Job Registry::timerJob(const QString &name) const
{
    return m_timerJobs.value(name);
}

// m_navigationPane is reset as well, so addNavigationPane accepts a factory again. Problems are
// dropped, so the next round of registrations starts with none.
void Registry::clear()
{
    m_commands.clear();
    m_windowCommands.clear();
    m_documents.clear();
    m_panels.clear();
    m_navigationPane = nullptr;
    m_dialogs.clear();
    m_openers.clear();
    m_startupSteps.clear();
    m_accountLoads.clear();
    m_loginLoads.clear();
    m_timerJobs.clear();
    m_problems.clear();
}

} // namespace lwcore
