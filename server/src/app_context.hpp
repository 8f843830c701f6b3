/*
 * Bundles references to the options, clock, database and a set of services, so a route group can
 * be built from one value. It owns nothing: every referent, including the public_url string, must
 * outlive the context.
 */
#pragma once
// What the route groups are built from.
#include <string>

#include "core/clock.hpp"
#include "db/database.hpp"
#include "options.hpp"
#include "service/ai_service.hpp"
#include "service/assignment_service.hpp"
#include "service/book_service.hpp"
#include "service/class_service.hpp"
#include "service/content_service.hpp"
#include "service/license_service.hpp"
#include "service/live_quiz_service.hpp"
#include "service/media_service.hpp"
#include "service/people_service.hpp"
#include "service/publisher_stats_service.hpp"
#include "service/release_service.hpp"
#include "service/study_service.hpp"
#include "service/wizard_service.hpp"

namespace quillara {

// Because every member is a reference, the struct cannot be assigned or default-built, and each
// field must be given at construction.
struct AppContext {
  const Options& options;
  const Clock& clock;
  db::Database& db;
  service::BookService& books;
  service::StudyService& study;
  service::AssignmentService& assignments;
  service::ClassService& classes;
  service::AiService& ai;
  service::MediaService& media;
  service::ReleaseService& releases;
  service::LiveQuizService& live_quiz;
  service::WizardService& wizard;
  service::PublisherStatsService& publisher_stats;
  service::ContentService& content;
  service::PeopleService& people;
  service::LicenseService& licenses;
  // Origin used in mailed links; known once the port is bound.
  const std::string& public_url;
};

}  // namespace quillara
