#pragma once

// Small helpers the jobs share: the texts of device properties and the way a
// job moves a result list into its output.

#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace interfaces {
namespace sxvi {
namespace job_helpers {

// The family name a drive without one is listed under.
inline const std::string DEFAULT_FAMILY = "Tavlo SSD";

// The drive's "SerialNumber" text; empty when absent.
std::string serialNumberOf(const core::Device& device);

// "<family> <serial number>", the family "Tavlo SSD" when the drive has none.
std::string driveKeyOf(const core::Device& device);

// The property under its key and display name, type "string", with the text
// as value: how a job answers a property it could not read.
core::Attribute textProperty(const core::Attribute& property, const std::string& text);

// Appends the XML form of every attribute of the list to the output's own
// properties, in the list's order.
void appendProperties(core::xml::XmlObject& output, const core::AttributeList& attributes);

// A new object carrying a job's name and type: the head of a job's description
// and of a parser's answer.
std::unique_ptr<core::xml::XmlObject> jobObject(const std::string& name, const std::string& type);

// The description of a job that sets one property: its name, the set-property
// type and the property's XML form.
std::unique_ptr<core::xml::XmlObject> setPropertyJobObject(const std::string& name, const core::Attribute& property);

// The one selected device, its serial number logged; null unless exactly one
// device is selected.
std::shared_ptr<core::Device> soleDevice(const std::vector<std::shared_ptr<core::Device>>& devices);

// The first failure wins: a failing drive is never hidden by one after it.
void keepFirstFailure(core::Status& kept, const core::Status& next);

} // namespace job_helpers
} // namespace sxvi
} // namespace interfaces
} // namespace sxv
