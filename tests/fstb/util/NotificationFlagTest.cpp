/*
 * Exercises the fstb::util observer classes. The multi mixin notifies in insertion order and
 * ignores duplicate adds and unknown removals, while the single mixin keeps just the last
 * observer. NotificationFlag rises on update and lowers on clear, and the cascade flags raise
 * themselves and also pass the notification on. Recorder logs its id and the sending subject on
 * each update, so order and sender can be compared. Other cases check that a cascade is one
 * observable whether seen as a flag or as an observable, and that moving a multi cascade keeps its
 * observers.
 */
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeMulti.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "fstb/util/ObservableMultiMixin.h"
#include "fstb/util/ObservableSingleMixin.h"

#include <gtest/gtest.h>

#include <vector>

namespace notification_flag_test
{
namespace
{

using namespace fstb::util;

class Recorder : public ObserverInterface
{
public:
    Recorder (std::vector<int>& log, int id) : log_ (log), id_ (id) {}
    void update (ObservableInterface& subject) override
    {
        // Each update appends the id, so the log records both which observers ran and in what
        // order.
        log_.push_back (id_);
        last_subject = &subject;
    }
    ObservableInterface* last_subject = nullptr;

private:
    std::vector<int>& log_;
    int id_;
};

TEST (ObservableMulti, NotifiesInOrderAndKeepsOneEntryPerObserver)
{
    std::vector<int> log;
    Recorder a (log, 1);
    Recorder b (log, 2);
    ObservableMultiMixin obs;
    obs.add_observer (a);
    obs.add_observer (b);
    // Adding a again is expected to keep one entry, so 1 appears only once in the log.
    obs.add_observer (a);
    obs.notify_observers();
    EXPECT_EQ (log, (std::vector<int>{1, 2}));
    EXPECT_EQ (a.last_subject, &obs);

    Recorder stranger (log, 3);
    // Removing an observer that was never added is expected to change nothing.
    obs.remove_observer (stranger);
    log.clear();
    obs.notify_observers();
    EXPECT_EQ (log, (std::vector<int>{1, 2}));

    obs.remove_observer (a);
    log.clear();
    obs.notify_observers();
    EXPECT_EQ (log, (std::vector<int>{2}));
}

TEST (ObservableSingle, KeepsOnlyTheLastObserver)
{
    std::vector<int> log;
    Recorder a (log, 1);
    Recorder b (log, 2);
    ObservableSingleMixin obs;
    obs.notify_observers(); // nobody: nothing happens
    obs.add_observer (a);
    // A second add replaces a instead of joining it.
    obs.add_observer (b);
    obs.notify_observers();
    EXPECT_EQ (log, (std::vector<int>{2}));

    obs.remove_observer (a); // not the stored one
    obs.notify_observers();
    EXPECT_EQ (log, (std::vector<int>{2, 2}));
    obs.remove_observer (b);
    obs.notify_observers();
    EXPECT_EQ (log, (std::vector<int>{2, 2}));
}

TEST (NotificationFlag, UpdateSetsAndClearLowers)
{
    NotificationFlag flag;
    ObservableMultiMixin obs;
    // A NotificationFlag is itself an observer, raised by the subject's notify.
    obs.add_observer (flag);
    EXPECT_FALSE (flag.get_state());
    obs.notify_observers();
    EXPECT_TRUE (flag.get_state());
    flag.clear();
    EXPECT_FALSE (flag.get_state());
    flag.set();
    EXPECT_TRUE (flag.get_state());
}

TEST (NotificationFlagCascade, SettingWithoutObserverOnlyRaisesTheFlag)
{
    NotificationFlagCascadeSingle single;
    // set with no observer attached must still raise the flag and nothing else.
    single.set();
    EXPECT_TRUE (single.get_state());
    NotificationFlagCascadeMulti multi;
    multi.set();
    EXPECT_TRUE (multi.get_state());
}

TEST (NotificationFlagCascade, ChainOfTwoCascadesSetsEveryFlag)
{
    // parameter -> group -> any -> main
    ObservableMultiMixin param;
    NotificationFlagCascadeSingle group;
    NotificationFlagCascadeMulti any;
    NotificationFlag main_flag;
    NotificationFlag other_flag;
    // param notifies group, which notifies any, which fans out to both plain flags.
    param.add_observer (group);
    group.add_observer (any);
    any.add_observer (main_flag);
    any.add_observer (other_flag);

    param.notify_observers();
    EXPECT_TRUE (group.get_state());
    EXPECT_TRUE (any.get_state());
    EXPECT_TRUE (main_flag.get_state());
    EXPECT_TRUE (other_flag.get_state());

    // Clearing a cascade flag does not touch what it feeds.
    group.clear();
    EXPECT_FALSE (group.get_state());
    EXPECT_TRUE (any.get_state());
}

TEST (NotificationFlagCascade, SharesOneObservableBase)
{
    NotificationFlagCascadeSingle flag;
    NotificationFlagInterface& as_flag = flag;
    ObservableInterface& as_obs = flag;
    std::vector<int> log;
    Recorder r (log, 7);
    as_obs.add_observer (r);
    // An update through the flag interface must notify the observer added through the observable
    // interface, with the same object as subject.
    as_flag.update (as_obs);
    EXPECT_EQ (log, (std::vector<int>{7}));
    EXPECT_EQ (r.last_subject, &as_obs);
}

TEST (NotificationFlagCascade, MovedMultiKeepsItsObservers)
{
    std::vector<NotificationFlagCascadeMulti> v (1);
    NotificationFlag f;
    v[0].add_observer (f);
    // Reallocation moves the element, so its observer list must move with it.
    v.resize (100); // forces a reallocation
    v[0].set();
    EXPECT_TRUE (f.get_state());

    NotificationFlagCascadeMulti assigned;
    // Move assignment must carry the list too; f is cleared first so only this set can raise it
    // again.
    assigned = std::move (v[0]);
    f.clear();
    assigned.set();
    EXPECT_TRUE (f.get_state());
}

} // namespace
} // namespace notification_flag_test
