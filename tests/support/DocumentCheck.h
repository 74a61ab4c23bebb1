// Checks printed documents with a strict outside parser (Python's json and expat), so
// a test sees exactly what a consumer of the tool's output would see.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testsupport {

struct ParsedDocument {
    bool ok = false;
    std::string canonical; // the parsed document written back in one canonical form
    std::string error;
};

namespace detail {

inline ParsedDocument runChecker(const std::string& script, const std::string& document)
{
    ParsedDocument parsed;
    char path[] = "/tmp/pelmora-doc-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        parsed.error = "cannot create a temporary file";
        return parsed;
    }
    ::close(fd);
    {
        std::ofstream out(path, std::ios::binary);
        out << document;
    }
    // The system interpreter starts fastest; any python3 on the path will do.
    const std::string python = (::access("/usr/bin/python3", X_OK) == 0) ? "/usr/bin/python3" : "python3";
    const std::string command = python + " -c '" + script + "' " + path + " 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
            output.append(buf, n);
        const int status = ::pclose(pipe);
        parsed.ok = (status == 0);
    }
    ::unlink(path);
    if (parsed.ok) {
        parsed.canonical = output;
    } else {
        parsed.error = output;
    }
    return parsed;
}

} // namespace detail

// JSON: the canonical form is json.dumps with sorted keys off, so key order and value
// types (numbers bare, strings quoted) stay visible.
inline ParsedDocument parseJson(const std::string& document)
{
    return detail::runChecker("import json,sys\n"
                              "d=json.load(open(sys.argv[1],encoding=\"utf-8\"))\n"
                              "sys.stdout.write(json.dumps(d,ensure_ascii=False))",
                              document);
}

// XML: the canonical form lists every element as path, attributes and text.
inline ParsedDocument parseXml(const std::string& document)
{
    return detail::runChecker(
        "import sys,xml.etree.ElementTree as E\n"
        "r=E.parse(sys.argv[1]).getroot()\n"
        "def w(e,p):\n"
        " p=p+\"/\"+e.tag.split(\"}\")[-1]\n"
        " sys.stdout.write(p+repr(sorted(e.attrib.items()))+\"=\"+repr((e.text or \"\").strip(\"\\n\\t\"))+\"\\n\")\n"
        " [w(c,p) for c in e]\n"
        "w(r,\"\")",
        document);
}

} // namespace testsupport
