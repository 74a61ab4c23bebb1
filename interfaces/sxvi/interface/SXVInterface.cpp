/*
 * Runs jobs on top of the device manager: sendRequest clones a registered prototype and runs it,
 * inline in synchronous mode or on a thread of its own. run resolves the device selection, tests
 * exclusivity with canRun and posts the reply to the mailbox. In threaded mode, the watcher joins
 * threads handed over by threadMain, wakes the queue watcher and expires old replies. The queue
 * watcher restarts queued jobs in order once canRun allows. Nested locks follow a fixed order:
 * finishedMutex before queueMutex, runningMutex and mailboxMutex; queueMutex before runningMutex;
 * runningMutex and deviceMutex before partnerMutex.
 */
#include "interfaces/sxvi/interface/SXVInterface.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/product_identifiers/ProductNames.h"
#include "interfaces/sxvi/Properties.h"
#include "interfaces/sxvi/interface/JobStatuses.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace cx = core::xml;
namespace products = features::product_identifiers::tavlo_ssd::products;

// How often the watcher looks at finished jobs when nothing wakes it.
constexpr std::chrono::milliseconds WATCHER_PERIOD(10);

// UTC, so daylight-saving or time-zone changes do not shift the retention arithmetic.
boost::posix_time::ptime interfaceClockNow()
{
    return boost::posix_time::microsec_clock::universal_time();
}

// Compares pointers, so two entries match only when they share one Device object.
bool contains(const DeviceList& devices, const std::shared_ptr<core::Device>& device)
{
    return std::find(devices.begin(), devices.end(), device) != devices.end();
}

// Compared ignoring case; only these two products take part in pairing.
bool isDualControllerProduct(const std::string& product)
{
    return core::strings::equals(product, products::Sunpix_X8, true) ||
           core::strings::equals(product, products::Kalpik_X8, true);
}

} // namespace

// A reply whose job ended 299 s before a watcher pass stays; from 300 s on, it is erased on that
// pass.
const boost::posix_time::time_duration SXVInterface::REPLY_RETENTION = boost::posix_time::seconds(300);

SXVInterface::SXVInterface(bool synchronousMode) : synchronous(synchronousMode), isRunning(true), queueChanged(false)
{
    if (!synchronous) {
        // Both threads run until the destructor clears isRunning; synchronous mode starts neither
        // and runs jobs in the caller's thread.
        watcherThread.reset(new std::thread(&SXVInterface::watcherMethod, this));
        queueWatcherThread.reset(new std::thread(&SXVInterface::queueWatcherMethod, this));
    }
}

SXVInterface::~SXVInterface()
{
    isRunning.store(false);
    if (!synchronous) {
        // The queue watcher goes first, so that it cannot start a job thread
        // after the watcher has stopped waiting for job threads.
        signalQueueWatcher();
        queueWatcherThread->join();
        {
            std::lock_guard<std::mutex> lock(finishedMutex);
        }
        finishedCondition.notify_all();
        // The watcher returns only once no thread is running or waiting to be joined, so this join
        // waits for every job thread.
        watcherThread->join();
    }
    // Every job thread has been joined by the watcher; what is left here are
    // jobs that never started (queued at shutdown) and the prototypes.
    {
        std::lock_guard<std::mutex> lock(runningMutex);
        for (auto& entry : runningJobs) {
            if (entry.second && entry.second->joinable()) {
                entry.second->join();
            }
        }
        runningJobs.clear();
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // Queued jobs are discarded without running and without a further reply.
        jobQueue.clear();
    }
    std::lock_guard<std::mutex> lock(registryMutex);
    jobRegistry.clear();
}

void SXVInterface::registerJob(const Job& prototype)
{
    std::shared_ptr<Job> copy(prototype.clone());
    std::lock_guard<std::mutex> lock(registryMutex);
    // sendRequest matches this key against the request's "name" attribute. A second registration
    // replaces the first, while jobs already cloned from it are unaffected.
    jobRegistry[prototype.getName()] = copy;
}

void SXVInterface::sendRequest(const std::unique_ptr<core::xml::XmlObject>& request, JobId& id)
{
    if (!request) {
        id = 0;
        // A null request is answered like an unknown name: id 0, with the jobNotFound status
        // replacing any earlier reply under 0.
        postMail(0, *core::XmlConverter::statusToXml(statuses::jobNotFound()));
        return;
    }
    sendRequest(*request, id);
}

void SXVInterface::sendRequest(const core::xml::XmlObject& request, JobId& id)
{
    std::shared_ptr<Job> prototype;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto found = jobRegistry.find(request.getAttribute(cx::tags::Name));
        if (found != jobRegistry.end()) {
            // The shared pointer keeps the prototype alive while it is cloned below, even if
            // registerJob replaces it meanwhile.
            prototype = found->second;
        }
    }
    if (!prototype) {
        id = 0;
        postMail(0, *core::XmlConverter::statusToXml(statuses::jobNotFound()));
        return;
    }

    const bool scanFirst = core::XmlConverter::toAttributeList(request).getBool(properties::Scan());
    std::shared_ptr<Job> job(prototype->clone());
    // Replies for this request, intermediate and final, are stored under this clone's id.
    id = job->getId();
    job->setRequest(request);
    JobMailCallback callback;
    callback.context = this;
    callback.send = &SXVInterface::sendMailCallback;
    job->setMailCallback(callback);

    if (synchronous) {
        run(job, scanFirst);
    } else {
        std::lock_guard<std::mutex> lock(runningMutex);
        // The thread is created while runningMutex is held, so its lookup in threadMain, which
        // needs that mutex, always finds the entry.
        startThreadLocked(job, scanFirst);
    }
}

void SXVInterface::startThreadLocked(const std::shared_ptr<Job>& job, bool scanFirst)
{
    runningJobs[job] = std::make_shared<std::thread>(&SXVInterface::threadMain, this, job, scanFirst);
}

void SXVInterface::threadMain(std::shared_ptr<Job> job, bool scanFirst)
{
    run(job, scanFirst);
    // Hand this thread to the watcher. Its entry leaves runningJobs here, so
    // other jobs stop counting it as running from this moment on.
    {
        std::lock_guard<std::mutex> finishedLock(finishedMutex);
        // Same order as the watcher. Because the thread moves under both locks, the watcher finds
        // it in one of the two containers, never in neither.
        std::lock_guard<std::mutex> runningLock(runningMutex);
        auto entry = runningJobs.find(job);
        if (entry != runningJobs.end()) {
            finishedThreads.push_back(entry->second);
            runningJobs.erase(entry);
        }
    }
    // The predicate is now true, so the watcher wakes at once instead of after its period.
    finishedCondition.notify_all();
}

void SXVInterface::run(const std::shared_ptr<Job>& job, bool scanFirst)
{
    if (scanFirst) {
        // The rescan comes before the selection is resolved, so selectors refer to the drives this
        // scan found.
        scan();
    }

    DeviceList candidates;
    bool namesDevices = false;
    bool malformed = false;
    // A job without a request resolves and names no devices, so it is neither run nor refused; its
    // reply holds an empty output object.
    if (const auto& request = job->getRequest()) {
        auto lists = request->findElements(cx::XmlList::_type, cx::tags::Name, cx::identifiers::Devices, 2);
        if (lists.size() > 1) {
            // Two selections cannot both be meant; neither is guessed at, and
            // neither is dropped in favour of every drive.
            namesDevices = true;
            malformed = true;
        } else if (lists.size() == 1) {
            namesDevices = true;
            const auto& list = static_cast<const cx::XmlList&>(*lists.front());
            for (const auto& selector : list.children) {
                core::AttributeList identifier = core::XmlConverter::toAttributeList(*selector);
                if (identifier.size() != 1) {
                    malformed = true;
                    break;
                }
                std::shared_ptr<core::Device> device;
                {
                    std::lock_guard<std::mutex> lock(deviceMutex);
                    // Unknown identifiers give no device and are skipped. An Index and a
                    // SerialNumber naming the same drive give one candidate.
                    device = GetDevice(identifier.begin()->second);
                }
                if (device && !contains(candidates, device)) {
                    candidates.push_back(device);
                }
            }
        } else {
            std::lock_guard<std::mutex> lock(deviceMutex);
            candidates = getDevices();
        }
    }
    if (malformed) {
        SXV_LOG_INFO << "Malformed device selection refused";
        // Devices resolved before the malformed selector are discarded too, so the job is refused
        // below.
        candidates.clear();
    }

    auto output = std::make_unique<cx::XmlObject>();
    bool queued = false;
    if (!candidates.empty()) {
        job->setDevices(candidates);
        // In threaded mode, the job's own thread is already in runningJobs; canRun skips that
        // entry.
        if (canRun(job)) {
            job->run(output);
        } else {
            job->setStatus(statuses::blockedByRunningJob());
            job->setState(job_states::Blocked);
            queued = true;
        }
    } else if (namesDevices) {
        job->setStatus(statuses::invalidDriveIdentifier());
        job->setState(job_states::InvalidDrive);
    }

    // The output object is added whether the job ran or not, so every final reply holds one.
    auto reply = job->buildReply();
    if (!output) {
        output = std::make_unique<cx::XmlObject>();
    }
    (*output)[cx::tags::Category] = cx::categories::Output;
    reply->objects.push_back(std::move(output));
    // Posting comes before queueing. A restart may post a newer reply under the same id, and this
    // order keeps the Blocked reply from overwriting it.
    postMail(job->getId(), *reply);

    if (queued) {
        // A queued job keeps its devices, so that the queue watcher can tell
        // when they are free; run resolves them afresh when it restarts.
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            jobQueue.push_back(job);
            queueChanged = true;
        }
        queueCondition.notify_all();
    } else {
        job->clearDevices();
    }

    if (!synchronous) {
        {
            std::lock_guard<std::mutex> lock(finishedMutex);
            // A queued job passes through run twice but is listed once for retention.
            if (std::find(finishedJobs.begin(), finishedJobs.end(), job) == finishedJobs.end()) {
                finishedJobs.push_back(job);
            }
        }
        finishedCondition.notify_all();
    }
}

void SXVInterface::scan()
{
    SXV_LOG_SCOPE();
    std::lock_guard<std::mutex> lock(deviceMutex);
    core::DeviceManager::scan();
    for (const auto& device : getDevices()) {
        // Every device found gets history size zero, including devices the product filter removes
        // below.
        device->setCommandHistorySize(0);
    }
    pairDualControllerDevices();

    std::lock_guard<std::mutex> filterLock(productFilterMutex);
    if (productFilter.empty()) {
        return;
    }
    DeviceList removed;
    for (const auto& device : getDevices()) {
        const std::string product = device->getAttributes().getString(core::properties::Product());
        bool kept = false;
        for (const auto& name : productFilter) {
            // A device is kept when its product equals any filter name ignoring case: with the
            // filter {"A"}, product "a" stays and "B" goes.
            kept = kept || core::strings::equals(product, name, true);
        }
        if (!kept) {
            removed.push_back(device);
        }
    }
    for (const auto& device : removed) {
        // Removal waits until the walk ends, so the list walked above is not changed while it is
        // read.
        removeDevice(device);
    }
}

void SXVInterface::pairDualControllerDevices()
{
    // deviceMutex is held by the caller.
    std::map<const core::Device*, std::vector<std::weak_ptr<core::Device>>> found;
    const DeviceList& devices = getDevices();
    for (const auto& device : devices) {
        const core::AttributeList& attributes = device->getAttributes();
        const std::string product = attributes.getString(core::properties::Product());
        if (!isDualControllerProduct(product)) {
            continue;
        }
        const std::string serial = attributes.getString(core::properties::SerialNumber());
        // Serials without a dash never pair. "AB-1" gives the prefix "AB-", which pairs it with
        // "AB-2" of the same product but not with "ABC-2".
        const std::string::size_type dash = serial.find('-');
        if (dash == std::string::npos) {
            continue;
        }
        // The prefix with its "-": "AB-" must not pair with "ABC-...".
        const std::string prefix = serial.substr(0, dash + 1);
        for (const auto& other : devices) {
            if (other == device) {
                continue;
            }
            const core::AttributeList& otherAttributes = other->getAttributes();
            if (!core::strings::startsWith(otherAttributes.getString(core::properties::SerialNumber()), prefix, true) ||
                !core::strings::equals(otherAttributes.getString(core::properties::Product()), product, true)) {
                continue;
            }
            SXV_LOG_INFO << "Found " << product << " match";
            found[device.get()].push_back(other);
        }
    }
    // Members are recorded after the search, so that each half holds a copy
    // of the other as it was found, not of an earlier copy.
    for (const auto& device : devices) {
        auto entry = found.find(device.get());
        if (entry == found.end()) {
            continue;
        }
        for (const auto& weak : entry->second) {
            if (auto other = weak.lock()) {
                // With three devices sharing a prefix and product, each gets the other two added.
                device->addChildDevice(*other);
            }
        }
    }
    std::lock_guard<std::mutex> lock(partnerMutex);
    // The new map replaces the old one whole, so pairings from an earlier scan disappear.
    partners.swap(found);
}

std::vector<std::shared_ptr<core::Device>>
SXVInterface::getPartnerDevices(const std::shared_ptr<core::Device>& device) const
{
    DeviceList result;
    if (!device) {
        // A null or unpaired device gives an empty list; partners freed since the scan are left
        // out.
        return result;
    }
    std::lock_guard<std::mutex> lock(partnerMutex);
    auto entry = partners.find(device.get());
    if (entry == partners.end()) {
        return result;
    }
    for (const auto& weak : entry->second) {
        if (auto other = weak.lock()) {
            result.push_back(other);
        }
    }
    return result;
}

DeviceList SXVInterface::expandDevices(const Job& job) const
{
    DeviceList expanded;
    for (const auto& device : job.getDevices()) {
        // Repeats are not removed; canRun only tests membership, so they change nothing.
        expanded.push_back(device);
        for (const auto& member : device->getChildDevices()) {
            expanded.push_back(member);
        }
        for (const auto& partner : getPartnerDevices(device)) {
            expanded.push_back(partner);
        }
    }
    return expanded;
}

bool SXVInterface::canRun(const std::shared_ptr<Job>& job)
{
    if (synchronous) {
        return true;
    }
    // Computed before runningMutex is taken; expandDevices takes partnerMutex itself.
    const DeviceList mine = expandDevices(*job);
    std::lock_guard<std::mutex> lock(runningMutex);
    for (const auto& entry : runningJobs) {
        // Only pairs with at least one exclusive job conflict. For example, exclusive job A runs
        // on drive D and job B targets D's partner: B's expansion contains D, so B waits.
        if (entry.first == job || !(job->isExclusive() || entry.first->isExclusive())) {
            continue;
        }
        for (const auto& device : expandDevices(*entry.first)) {
            if (contains(mine, device)) {
                return false;
            }
        }
    }
    return true;
}

core::Status SXVInterface::getMail(JobId id, std::unique_ptr<core::xml::XmlObject>& reply)
{
    std::lock_guard<std::mutex> lock(mailboxMutex);
    auto found = mailbox.find(id);
    if (found == mailbox.end()) {
        core::Status status = statuses::invalidJobIdentifier();
        reply = core::XmlConverter::statusToXml(status);
        return status;
    }
    // The caller gets its own clone; the stored reply stays for later calls until it expires.
    reply = found->second->clone();
    return core::statuses::completedSuccessfully();
}

void SXVInterface::postMail(JobId id, const core::xml::XmlObject& reply)
{
    {
        std::shared_ptr<cx::XmlObject> copy(reply.clone());
        std::lock_guard<std::mutex> lock(mailboxMutex);
        mailbox[id] = copy;
    }
    // Listeners run after mailboxMutex is released, so they may call getMail. They run under
    // listenerMutex, which addMailListener and removeMailListener also take.
    std::lock_guard<std::mutex> lock(listenerMutex);
    for (MailListener listener : mailListeners) {
        listener(id);
    }
}

void SXVInterface::sendMailCallback(void* context, JobId id, std::unique_ptr<core::xml::XmlObject> reply)
{
    // A null context or reply is ignored; postMail stores its own clone, and the reply received is
    // freed on return.
    if (context != nullptr && reply) {
        static_cast<SXVInterface*>(context)->postMail(id, *reply);
    }
}

core::Status SXVInterface::cancelJob(JobId id)
{
    if (synchronous) {
        return core::statuses::completedSuccessfully();
    }
    std::lock_guard<std::mutex> lock(runningMutex);
    // Only jobs with a live thread in runningJobs are found; a queued job awaiting restart is not,
    // and gets 11/1.
    for (const auto& entry : runningJobs) {
        if (entry.first->getId() == id) {
            entry.first->cancel();
            return core::statuses::completedSuccessfully();
        }
    }
    return statuses::invalidJobIdentifier();
}

void SXVInterface::addMailListener(MailListener listener)
{
    if (listener == nullptr) {
        return;
    }
    // Removing first keeps each listener once, so adding the same function twice still calls it
    // once per reply.
    removeMailListener(listener);
    std::lock_guard<std::mutex> lock(listenerMutex);
    mailListeners.push_back(listener);
}

void SXVInterface::removeMailListener(MailListener listener)
{
    if (listener == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(listenerMutex);
    auto found = std::find(mailListeners.begin(), mailListeners.end(), listener);
    if (found != mailListeners.end()) {
        mailListeners.erase(found);
    }
}

void SXVInterface::addProductFilter(const std::string& product)
{
    std::lock_guard<std::mutex> lock(productFilterMutex);
    // Names accumulate and take effect at the next scan.
    productFilter.push_back(product);
}

void SXVInterface::signalQueueWatcher()
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // Set under queueMutex so the queue watcher's predicate sees it even when that thread is
        // not yet waiting.
        queueChanged = true;
    }
    queueCondition.notify_all();
}

void SXVInterface::watcherMethod()
{
    std::unique_lock<std::mutex> lock(finishedMutex);
    for (;;) {
        // The timeout gives a pass every WATCHER_PERIOD even with no thread to join, so replies
        // expire on time. finishedMutex is held for the whole pass.
        finishedCondition.wait_for(lock, WATCHER_PERIOD, [this] { return !finishedThreads.empty(); });

        // The threads handed over have returned from their job; joining them
        // only waits for their last instructions.
        std::vector<ThreadPtr> threads;
        threads.swap(finishedThreads);
        for (const auto& thread : threads) {
            thread->join();
        }
        if (!threads.empty()) {
            // A running job has gone: a queued job may be free to run now.
            signalQueueWatcher();
        }

        const boost::posix_time::ptime current = interfaceClockNow();
        for (auto job = finishedJobs.begin(); job != finishedJobs.end();) {
            bool expired = false;
            {
                // The end time is read again under the mailbox lock: a job
                // that ends meanwhile sets it before it posts its reply, so a
                // final reply is never dropped for a stale reading.
                std::lock_guard<std::mutex> mailLock(mailboxMutex);
                const boost::posix_time::ptime ended = (*job)->getEndTime();
                // An end time that is not a date time counts as expired, so such a reply is erased
                // on the first pass.
                expired = ended.is_not_a_date_time() || current - ended >= REPLY_RETENTION;
                if (expired) {
                    mailbox.erase((*job)->getId());
                }
            }
            // Expired jobs leave finishedJobs, dropping the interface's reference to them.
            job = expired ? finishedJobs.erase(job) : job + 1;
        }

        if (!isRunning.load()) {
            std::lock_guard<std::mutex> runningLock(runningMutex);
            // Checked while finishedMutex is held; with the handover in threadMain, no job thread
            // escapes both checks.
            if (runningJobs.empty() && finishedThreads.empty()) {
                return;
            }
        }
    }
}

void SXVInterface::queueWatcherMethod()
{
    std::unique_lock<std::mutex> lock(queueMutex);
    for (;;) {
        // queueMutex stays held for the whole drain, so run cannot push a job while the queue is
        // walked.
        queueCondition.wait(lock, [this] { return !isRunning.load() || queueChanged; });
        if (!isRunning.load()) {
            return; // jobs still queued are dropped with the queue
        }
        // Cleared before draining; a later change sets it again and causes another pass.
        queueChanged = false;
        // Jobs restart in queue order, and the first that cannot run ends the pass, so later jobs
        // wait even when their drives are free.
        while (!jobQueue.empty()) {
            const std::shared_ptr<Job> job = jobQueue.front();
            {
                std::lock_guard<std::mutex> runningLock(runningMutex);
                // A job whose previous thread has not been handed over yet
                // is tried again when it has.
                if (runningJobs.count(job) != 0) {
                    break;
                }
            }
            if (!canRun(job)) {
                break;
            }
            std::lock_guard<std::mutex> runningLock(runningMutex);
            // A restarted job does not rescan; its run resolves the selection again from the
            // request.
            startThreadLocked(job, false);
            jobQueue.pop_front();
        }
    }
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
