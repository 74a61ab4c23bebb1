#pragma once

// The common base of every drive feature: its options, the job's callbacks,
// its last progress value and its last status.

#include <cstdint>
#include <string>

#include "core/AttributeList.h"
#include "core/Status.h"
#include "core/System.h"

namespace sxv {
namespace features {

// What a job hands to a feature it runs. Every callback gets `context` back
// as its first argument; callbacks with a null context are never called.
struct FeatureCallbacks {
    void* context;
    void (*setProgress)(void* context, uint8_t percent);
    void (*setStatus)(void* context, const core::Status& status);
    bool (*isCancelled)(void* context);

    FeatureCallbacks();
};

class Feature {
public:
    Feature();
    virtual ~Feature();

    // Replaces all four members of any earlier callbacks.
    void setCallbacks(const FeatureCallbacks& newCallbacks);

    // Stores the status and passes the caller's object on to the job.
    void setStatus(const core::Status& newStatus);
    // Stores the value unchanged (no range check) and passes it on.
    void setProgress(uint8_t percent);
    // False without callbacks.
    bool isCancelled();

    core::Status getStatus() const;
    uint8_t getProgress() const { return progress; }
    std::string getOS();

protected:
    core::AttributeList properties;
    core::System system;
    FeatureCallbacks callbacks;
    uint8_t progress;
    core::Status status;

public:
    // The feature's option list, for callers that fill it directly.
    core::AttributeList& getProperties() { return properties; }
    const core::AttributeList& getProperties() const { return properties; }
};

} // namespace features
} // namespace sxv
