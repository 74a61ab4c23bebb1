#pragma once

// The front of the job interface. A client registers job prototypes, sends
// job requests, and fetches the jobs' replies from the mailbox:
//
//     SXVInterface sxvi(true);                       // synchronous
//     sxvi.getDeviceManager().addDeviceFinder(...);  // finders, identifiers
//     sxvi.registerJob(TavloSSDJob());
//     auto request = buildRequest(jobs::TavloSSD, xml::tags::types::GetProperties, true, "0");
//     JobId id = 0;
//     sxvi.sendRequest(*request, id);
//     std::unique_ptr<core::xml::XmlObject> reply;
//     sxvi.getMail(id, reply);
//
// For every request the interface clones the registered prototype, rescans
// the drives when the request asks for it, resolves the request's device
// selection, runs the job and posts its final reply under the job's id.
//
// Device selection: without a "Devices" list the job gets every device. A
// request with one "Devices" list gets the devices its selectors name, each
// once; a selection that is malformed (more than one "Devices" list, or a
// selector object without exactly one property) or that names no device is
// refused with 11/10 and the state InvalidDrive; a selection never widens to
// all devices.
//
// Synchronous mode runs every job to its end inside sendRequest; replies stay
// until the interface is destroyed. Threaded mode runs each job on a thread of
// its own; a job that would share a drive with a running exclusive job is
// answered "Blocked by running job" and queued until the drive is free; a
// finished job's reply is kept for REPLY_RETENTION after its end, the reply of
// a job that never ran is dropped at once.
//
// Dual-controller drives: after a scan, the two halves of such a drive (the
// same dual-controller product, serial numbers sharing the text before a
// "-") are paired, so that a job on one half counts the other half as its
// device when exclusivity is tested. The pairing holds no owning reference,
// so the devices of an earlier scan, and their open files, are freed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "core/DeviceManager.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "interfaces/sxvi/interface/Job.h"
#include "interfaces/sxvi/interface/JobRequest.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class SXVInterface : public core::DeviceManager {
public:
    // Called with the id after every reply stored. A listener may fetch mail
    // but must not add or remove listeners.
    using MailListener = void (*)(JobId id);

    // How long a finished job's reply stays in threaded mode.
    static const boost::posix_time::time_duration REPLY_RETENTION;

    explicit SXVInterface(bool synchronous);
    // Threaded mode: stops taking queued jobs, waits for every running job to
    // end and joins all threads.
    ~SXVInterface();

    SXVInterface(const SXVInterface&) = delete;
    SXVInterface& operator=(const SXVInterface&) = delete;

    // The interface itself, for registering finders, extensions and product
    // identifiers.
    core::DeviceManager& getDeviceManager() { return *this; }

    bool isSynchronous() const { return synchronous; }

    // Stores a clone under the prototype's name, replacing an earlier one.
    void registerJob(const Job& prototype);

    // Runs (synchronous) or starts (threaded) the job the request names; `id`
    // receives the job's id, or 0 when no job of that name is registered (the
    // reply under 0 is then the status 11/4 alone). The caller keeps the
    // request.
    void sendRequest(const core::xml::XmlObject& request, JobId& id);
    void sendRequest(const std::unique_ptr<core::xml::XmlObject>& request, JobId& id);

    // Resolves the job's devices, runs or queues the job and posts its final
    // reply.
    void run(const std::shared_ptr<Job>& job, bool scanFirst);

    // Rescans the drives: the device manager's scan, then no command history
    // on any device, the dual-controller pairing and the product filter.
    void scan();

    // Whether the job may run now: always in synchronous mode; otherwise
    // false when it shares a device (or a member or partner of one) with a
    // running job and either of the two is exclusive.
    bool canRun(const std::shared_ptr<Job>& job);

    // `reply` receives a clone of the stored reply (success), or the status
    // object of 11/1 when none is stored for the id (that status returned).
    core::Status getMail(JobId id, std::unique_ptr<core::xml::XmlObject>& reply);
    // Stores a clone under the id, replacing an earlier reply, then calls the
    // listeners.
    void postMail(JobId id, const core::xml::XmlObject& reply);
    static void sendMailCallback(void* context, JobId id, std::unique_ptr<core::xml::XmlObject> reply);

    // Threaded mode: sets the cancelled flag of the running job with that id
    // (11/1 when none runs). Synchronous mode: success, nothing done.
    core::Status cancelJob(JobId id);

    void addMailListener(MailListener listener);
    void removeMailListener(MailListener listener);

    // When not empty, a scan keeps only devices whose "Product" is one of
    // these names (ignoring case).
    void addProductFilter(const std::string& product);

    // The other half of a dual-controller drive, when it is still listed.
    std::vector<std::shared_ptr<core::Device>> getPartnerDevices(const std::shared_ptr<core::Device>& device) const;

private:
    void watcherMethod();
    void queueWatcherMethod();
    // Starts a thread that runs the job; runningMutex must be held.
    void startThreadLocked(const std::shared_ptr<Job>& job, bool scanFirst);
    // The thread body: run, then hand the thread over to the watcher.
    void threadMain(std::shared_ptr<Job> job, bool scanFirst);
    // The devices of the job, each followed by its members and its partner.
    DeviceList expandDevices(const Job& job) const;
    void pairDualControllerDevices();
    void signalQueueWatcher();

    using ThreadPtr = std::shared_ptr<std::thread>;

    std::vector<std::string> productFilter;
    std::map<std::string, std::shared_ptr<Job>> jobRegistry;
    // Jobs whose run returned, kept for reply retention.
    std::vector<std::shared_ptr<Job>> finishedJobs;
    // Threads whose job body returned, waiting to be joined by the watcher.
    std::vector<ThreadPtr> finishedThreads;
    std::map<std::shared_ptr<Job>, ThreadPtr> runningJobs;
    std::deque<std::shared_ptr<Job>> jobQueue;
    std::map<JobId, std::shared_ptr<core::xml::XmlObject>> mailbox;
    std::vector<MailListener> mailListeners;
    // Each paired device to the other half, held without ownership.
    std::map<const core::Device*, std::vector<std::weak_ptr<core::Device>>> partners;
    std::unique_ptr<std::thread> watcherThread;
    const bool synchronous;
    std::unique_ptr<std::thread> queueWatcherThread;
    std::atomic<bool> isRunning;
    // Set (under queueMutex) whenever the queue watcher has something to
    // look at: a job queued, a running job gone, or shutdown.
    bool queueChanged;

    mutable std::mutex deviceMutex;
    mutable std::mutex partnerMutex;
    std::mutex productFilterMutex;
    std::mutex registryMutex;
    std::mutex finishedMutex;
    std::mutex queueMutex;
    std::mutex mailboxMutex;
    std::mutex listenerMutex;
    std::mutex runningMutex;
    std::condition_variable finishedCondition;
    std::condition_variable queueCondition;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
