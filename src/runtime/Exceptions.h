// The exception hierarchy of the driver: a plain exception with a Polish message, the silent
// abort of a cancelled operation, the conversion error, and the structured exception with topics.
#pragma once

#include <exception>
#include <string>
#include <vector>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  // True when this class or one of its ancestors bears the name.
  virtual bool IsClass(const std::string& name) const { return name == "Exception"; }

 private:
  std::string message_;
};

class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  bool IsClass(const std::string& name) const override { return name == "EAbort" || Exception::IsClass(name); }
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
  bool IsClass(const std::string& name) const override {
    return name == "EConvertError" || Exception::IsClass(name);
  }
};

class ERangeError : public Exception {
 public:
  using Exception::Exception;
  bool IsClass(const std::string& name) const override { return name == "ERangeError" || Exception::IsClass(name); }
};

class EMTopic {
 public:
  EMTopic(std::string code, std::string title, std::string description)
      : code_(std::move(code)), title_(std::move(title)), description_(std::move(description)) {}
  const std::string& GetCode() const { return code_; }
  const std::string& GetTitle() const { return title_; }
  const std::string& GetDescription() const { return description_; }

 private:
  std::string code_, title_, description_;
};

class EMException : public Exception {
 public:
  explicit EMException(std::vector<EMTopic> topics);
  int GetTopicCount() const { return static_cast<int>(topics_.size()); }
  const std::vector<EMTopic>& GetTopics() const { return topics_; }
  bool IsClass(const std::string& name) const override {
    return name == "EMException" || Exception::IsClass(name);
  }

 private:
  std::vector<EMTopic> topics_;
};

inline bool IsNameOfObjectParentClass(const Exception& e, const std::string& name) { return e.IsClass(name); }
