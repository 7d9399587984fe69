/*
 * Surrounds a test with two purges of process-wide state, so what one test loads or logs does not
 * reach the next. The temporary folder is made on first request, and its stored path is also what
 * tells TearDown that there is a folder to delete.
 */
#pragma once
// Shared set-up of the store and reader tests: a clean store, search paths and log, and a
// temporary folder for files written by a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FileUtils.h"
#include "GameXml.h"
#include "HXmlParse.h"
#include "Log.h"

class XmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameXml::purgeSharedGameXml();
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setSearchPaths({LUMEN_FIXTURES "/xml"});
        engine::logbuf::setEcho(false);
        engine::logbuf::clear();
    }
    void TearDown() override {
        GameXml::purgeSharedGameXml();
        HXmlParse::releaseSpareMemory();
        engine::FileUtils::get().reset();
        engine::logbuf::clear();
        engine::logbuf::setEcho(true);
        if (!tempDir_.empty()) {
            // The error_code overload reports a failed delete through ec instead of throwing out
            // of TearDown.
            std::error_code ec;
            std::filesystem::remove_all(tempDir_, ec);
        }
    }

    const std::string& tempDir() {
        if (tempDir_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "lumen-xml-XXXXXX").string();
            // mkdtemp replaces the six X's in the buffer it is given, so the pattern has to be
            // writable and afterwards holds the real path.
            if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
            tempDir_ = pattern;
        }
        return tempDir_;
    }
    std::string writeTemp(const std::string& name, const std::string& content) {
        std::string path = tempDir() + "/" + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller gets the path.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string tempDir_;
};
