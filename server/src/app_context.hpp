#pragma once
// What the route groups are built from.
#include <string>

#include "core/clock.hpp"
#include "db/database.hpp"
#include "options.hpp"
#include "service/account_service.hpp"
#include "service/ai_service.hpp"
#include "service/assignment_service.hpp"
#include "service/auth_service.hpp"
#include "service/book_service.hpp"
#include "service/calendar_service.hpp"
#include "service/class_service.hpp"
#include "service/content_service.hpp"
#include "service/family_service.hpp"
#include "service/license_service.hpp"
#include "service/live_quiz_service.hpp"
#include "service/media_service.hpp"
#include "service/message_service.hpp"
#include "service/notification_service.hpp"
#include "service/publisher_stats_service.hpp"
#include "service/people_service.hpp"
#include "service/release_service.hpp"
#include "service/search_service.hpp"
#include "service/study_service.hpp"
#include "service/tenant_service.hpp"
#include "service/wizard_service.hpp"

namespace quillara {

struct AppContext {
  const Options& options;
  const Clock& clock;
  db::Database& db;
  service::AuthService& auth;
  service::TenantService& tenants;
  service::BookService& books;
  service::StudyService& study;
  service::AssignmentService& assignments;
  service::ClassService& classes;
  service::AiService& ai;
  service::MediaService& media;
  service::NotificationService& notifications;
  service::ReleaseService& releases;
  service::LiveQuizService& live_quiz;
  service::AccountService& account;
  service::SearchService& search;
  service::WizardService& wizard;
  service::PublisherStatsService& publisher_stats;
  service::ContentService& content;
  service::FamilyService& family;
  service::MessageService& messages;
  service::CalendarService& calendar;
  service::PeopleService& people;
  service::LicenseService& licenses;
  // Origin used in mailed links; known once the port is bound.
  const std::string& public_url;
};

}  // namespace quillara
