// What ran out, said in words: for the host programs (the environment's
// host entry and its task threads, spk, insfit), which end with a message
// and exit status 1 when memory or threads run out, never by an abort.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>

// Writes the exception being handled into text, as what ran out: "out of
// memory" for std::bad_alloc and for a string or table that would outgrow
// its largest size (std::length_error), a failed system call in the
// system's words (std::system_error), "an internal error" and its text
// otherwise. Takes no memory
// of its own, so it works when none is left. Call it only inside a catch
// block; returns text.
inline const char* Win16DescribeFailure(char* text, std::size_t size) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    std::snprintf(text, size, "out of memory");
  } catch (const std::length_error&) {
    std::snprintf(text, size, "out of memory (a buffer would outgrow its largest size)");
  } catch (const std::system_error& e) {
    // what() is the system's words (strerror's), kept in the exception.
    std::snprintf(text, size, "a system call failed (%s)", e.what());
  } catch (const std::exception& e) {
    std::snprintf(text, size, "an internal error (%s)", e.what());
  } catch (...) {
    std::snprintf(text, size, "an internal error");
  }
  return text;
}

// The buffer size that holds any of those texts.
#define WIN16_FAILURE_TEXT 256
